// Descriptors watched by the host's wait: a callback runs inside the loop and may post.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/host/host.h"
#include "win_test_support.h"

using namespace wintest;

namespace {

// Checks that the host's message wait also serves a watched descriptor. A thread writes a byte to
// a pipe, onReadable posts that byte to the client window, and the test pumps until the message is
// seen. The PipeWatch passed as context must outlive the watch.
struct PipeWatch {
  int fds[2];
  HWND notify;
  int id;
};

void onReadable(int fd, void* ctx) {
  PipeWatch* w = static_cast<PipeWatch*>(ctx);
  char c = 0;
  if (read(fd, &c, 1) == 1) WinPostMsg(w->notify, WM_APPTERMINATENOTIFY, MPFROMLONG(1234), MPFROMLONG(c));
  // Removes its own watch, even after a failed read; the id was stored before pumping began.
  hostUnwatchFd(w->id);
}

TEST(HostWatch, ReadableDescriptorRunsItsCallbackInsideTheWait) {
  Fixture fx;
  HWND client;
  fx.frame(HWND_DESKTOP, 10, 10, 200, 150, &client);
  PipeWatch w;
  ASSERT_EQ(pipe(w.fds), 0);
  w.notify = client;
  w.id = hostWatchFd(w.fds[0], onReadable, &w);
  ASSERT_GT(w.id, 0);
  std::thread writer([&] {
    usleep(20000);
    char c = 3;
    EXPECT_EQ(write(w.fds[1], &c, 1), 1);
  });
  bool got = fx.drv.pumpUntil([&] { return !seen(client, WM_APPTERMINATENOTIFY).empty(); }, 1000, 3000);
  // Joined before the assertion, since leaving with a joinable thread would end the program.
  writer.join();
  ASSERT_TRUE(got);
  Seen s = seen(client, WM_APPTERMINATENOTIFY)[0];
  EXPECT_EQ(LONGFROMMP(s.mp1), 1234u);
  EXPECT_EQ(LONGFROMMP(s.mp2), 3u);
  close(w.fds[0]);
  close(w.fds[1]);
}

}  // namespace
