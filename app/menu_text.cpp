/*
 * Doubles each tilde: "a~b" becomes "a~~b"; null gives an empty text.
 */
#include "app/menu_text.h"

std::string menuTextOfName(const char* name) {
  std::string text;
  for (const char* p = name ? name : ""; *p; ++p) {
    if (*p == '~') text += '~';
    text += *p;
  }
  return text;
}
