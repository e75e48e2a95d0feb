// Entry point of Virelmanta.
#include <cstdio>

int main(int, char**) {
  // Until the main window exists there is nothing to show; say so rather than pretend.
  std::fprintf(stderr, "virelmanta: the main window is not available in this build yet\n");
  return 1;
}
