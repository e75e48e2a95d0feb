// Printing through a real CUPS: a private cupsd on a socket in a temporary directory, with a
// queue whose backend keeps the job's data for the test.
#include <gtest/gtest.h>

#include "private_cupsd.h"

namespace {

using privatecups::PrivateCupsd;
using privatecups::jobState;

// Sends a three-page job through the device context calls to a queue of a private server, then
// follows it to the backend's output. Server and queue must exist before PrintEnvironment points
// the client library at the socket, since the queue list is read from there. The job number
// returned by ENDDOC links the two halves: it is what the state is polled with. The last part
// reuses the same open data, whose pointers lead into the queue buffer.
TEST(CupsQueue, JobIsAcceptedAndCompletedWithItsPagesAndCopies) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.start()) << "cupsd did not start";
  ASSERT_TRUE(cupsd.run("-p testq -v 'vtest:" + cupsd.root / "out" + "' -E"));
  ASSERT_TRUE(cupsd.run("-d testq"));
  PrintEnvironment env(cupsd.socket);

  char buf[256];
  ASSERT_GT(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, 256), 0u);
  EXPECT_STREQ(buf, "testq;");
  QueueBuffer qb;
  ASSERT_EQ(qb.fillResult, NO_ERROR);
  EXPECT_EQ(qb.count, 2u);  // the CUPS queue and the PDF queue
  PRQINFO3* q = qb.find("testq");
  ASSERT_TRUE(q);
  EXPECT_STREQ(q->pszDriverName, "CUPS.testq");

  OpenData od(q, "Cups job", "COP=2");
  HDC hdc = od.open(OD_QUEUED);
  ASSERT_NE(hdc, NULLHANDLE);
  LONG caps[CAPS_COUNT];
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_COUNT, caps));
  EXPECT_GT(caps[CAPS_WIDTH], 0);
  HCINFO form;
  ASSERT_GE(DevQueryHardcopyCaps(hdc, 0, 1, &form), 1);
  EXPECT_EQ(form.xPels, caps[CAPS_WIDTH]);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIA_ASSOC);
  ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 8, (PBYTE) "Cups job", nullptr, nullptr), DEV_OK);
  BITMAPINFO2 info{};
  info.cbFix = 16;
  info.cx = 1;
  info.cy = 1;
  info.cPlanes = 1;
  info.cBitCount = 24;
  // One 24-bit pixel takes 3 bytes, padded to a row of 4; the order is blue, green, red, so this
  // is red.
  BYTE pixel[4] = {0, 0, 255, 0};
  for (int page = 0; page < 3; ++page) {
    if (page) {
      // NEWFRAME only separates pages: two calls make three pages.
      ASSERT_EQ(DevEscape(hdc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr), DEV_OK);
    }
    // The target corners are inclusive, 100 to 299 being 200 pixels, while the source's upper
    // corner is exclusive.
    POINTL pts[4] = {{100, 100}, {299, 299}, {0, 0}, {1, 1}};
    EXPECT_EQ(GpiDrawBits(hps, pixel, &info, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  }
  // Size in bytes of the USHORT that receives the job number.
  LONG outCount = 2;
  USHORT job = 0;
  ASSERT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, &outCount, (PBYTE)&job), DEV_OK);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  ASSERT_GT(job, 0);

  int state = 0, copies = 0;
  // Waits up to 300 x 100 ms, about 30 seconds; a cancelled or aborted job fails at once.
  for (int i = 0; i < 300 && state != IPP_JSTATE_COMPLETED; ++i) {
    ASSERT_TRUE(jobState(job, &state, &copies));
    ASSERT_TRUE(state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED) << state;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(cupsd.root.read("out/copies"), "2\n");
  std::string pdf = cupsd.root / "out/job.pdf";
  std::string cmd = "pdfinfo '" + pdf + "' | grep -q '^Pages: *3$'";
  EXPECT_EQ(system(cmd.c_str()), 0) << "the captured job is not a PDF of three pages";
  TempDir work;
  std::vector<RenderedPage> pages = renderPdf(pdf, 30, work);
  ASSERT_EQ(pages.size(), 3u);

  // A queue that refuses jobs: the submission at the end of the document fails.
  ASSERT_EQ(system(("cupsreject -h '" + cupsd.socket + "' testq").c_str()), 0);
  hdc = od.open(OD_QUEUED);
  // STARTDOC still succeeds here; the refusal shows only at ENDDOC.
  ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 1, (PBYTE) "x", nullptr, nullptr), DEV_OK);
  outCount = 2;
  EXPECT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, &outCount, (PBYTE)&job), DEVESC_ERROR);
  DevCloseDC(hdc);
}

}  // namespace
