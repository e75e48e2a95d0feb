// The printer layer on the platform's queues: the built-in PDF queue alone, and a private cupsd
// with a queue of its own beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "files/printer_layer.h"
#include "platform/dev/printer_dc.h"
#include "platform/private_cupsd.h"
#include "platform/testing/driver.h"

namespace {

// Leaves the layer uninitialised whatever a test did.
void resetLayer() {
  // The order matters: freePrinterQueues refuses while a selection is open, so the job, the
  // information space and the selection are ended first. Calls that find nothing to end just
  // return 0, which is ignored here.
  abortPrintJob();
  closePrinterInfoPS();
  endPrinterSelection();
  freePrinterQueues();
}

// The layer keeps one state for the whole process, read through printerState(), so each test
// resets it before and after itself. A derived fixture that overrides SetUp has to call this one.
struct PrinterLayerTest : ::testing::Test {
  pmtest::Driver drv;
  void SetUp() override { resetLayer(); }
  void TearDown() override {
    resetLayer();
    // A test may have put in its own device factory or job properties editor. Both would outlive
    // the test and reach the next one.
    virel::dev::registerPrinterDevices();
    virel::dev::setJobPropertiesEditor(nullptr);
  }
  HWND makeList() {
    return WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 120, 0, HWND_TOP, 77,
                           nullptr, nullptr);
  }
  std::string lineText(HWND list, int index) {
    // Starts empty, so a query that writes nothing gives an empty string.
    char buf[256] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buf), MPFROMP(buf));
    return buf;
  }
  static void drawSquare(HPS ps) {
    BITMAPINFO2 info{};
    // The short form of the header, which ends after cBitCount: three 4-byte fields and two 2-byte
    // ones make 16.
    info.cbFix = 16;
    info.cx = 1;
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 24;
    // Blue, green, red, then one byte that pads the 24-bit row to a multiple of four.
    BYTE pixel[4] = {0, 0, 255, 0};
    // The target corners come first and are both included, 100 to 199, so the square is 100 units
    // a side. The source rectangle follows and leaves out its upper corner, which makes it the
    // single pixel.
    POINTL pts[4] = {{100, 100}, {199, 199}, {0, 0}, {1, 1}};
    GpiDrawBits(ps, pixel, &info, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  // One page with a red square, delivered; the job id, or -1.
  int32_t printSquare(const char* params = "COP=1") {
    HPS ps = 0;
    if (!startPrintJob("Square", "Square", params, 0, &ps)) return -1;
    drawSquare(ps);
    int32_t job = 0;
    return endPrintJob(&job) ? job : -1;
  }
};

TEST_F(PrinterLayerTest, TheDefaultPdfQueueBecomesCurrentWithItsCapsAndForm) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  const PrinterState& s = printerState();
  EXPECT_STREQ(s.currentQueue.pszName, "PDF");
  // A4 at 300 dpi: 210 x 297 mm.
  EXPECT_EQ(s.caps[CAPS_WIDTH], 2480);
  // 297 / 25.4 * 300 is 3507.9, and the fraction is dropped.
  EXPECT_EQ(s.caps[CAPS_HEIGHT], 3507);
  // In pels per metre: 300 / 0.0254 is about 11811.
  EXPECT_EQ(s.caps[CAPS_HORIZONTAL_RESOLUTION], 11811);
  EXPECT_EQ(s.currentForm.xPels, s.caps[CAPS_WIDTH]);
  EXPECT_EQ(s.currentForm.yPels, s.caps[CAPS_HEIGHT]);
  EXPECT_TRUE(s.currentForm.flAttributes & HCAPS_CURRENT);
  // Only from the uninitialised state.
  EXPECT_EQ(initPrinter(drv.hab()), 0);
  EXPECT_EQ(freePrinterQueues(), 1);
  EXPECT_EQ(printerState().printerOk, 0);
  EXPECT_EQ(freePrinterQueues(), 0);
}

TEST_F(PrinterLayerTest, ADefaultNamingAVanishedQueueLeavesTheLayerUninitialised) {
  PrintEnvironment env;
  // PRINTER names the default queue, and no queue of this name exists.
  setenv("PRINTER", "gone", 1);
  EXPECT_EQ(initPrinter(drv.hab()), 0);
  // Taken back before the checks, so that no later test inherits it.
  unsetenv("PRINTER");
  const PrinterState& s = printerState();
  EXPECT_EQ(s.printerOk, 0);
  EXPECT_EQ(s.queues, nullptr);
  // Not 0, so the check after startPrintJob shows that a refused start clears the handle.
  HPS ps = 1;
  EXPECT_EQ(fillPrinterList(0), 0);
  EXPECT_EQ(startPrintJob("x", "x", "COP=1", 0, &ps), 0);
  EXPECT_EQ(ps, 0u);
  EXPECT_EQ(openPrinterInfoPS(&ps, 0), 0);
  EXPECT_EQ(freePrinterQueues(), 0);
}

TEST_F(PrinterLayerTest, StatesRefuseWhatTheyDoNotAllow) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  HPS ps = 0;
  EXPECT_EQ(selectPrinter(), 0);  // not selecting
  EXPECT_EQ(newPrintPage(), 0);   // no job
  // Without a list box this still opens a selection, which the following calls run into.
  ASSERT_EQ(fillPrinterList(0), 1);
  EXPECT_EQ(selectPrinter(), 1);  // unbound: the current queue
  // A successful selectPrinter does not end the selection. Jobs, the information space and freeing
  // the queues stay refused until endPrinterSelection.
  EXPECT_EQ(startPrintJob("x", "x", "COP=1", 0, &ps), 0);
  EXPECT_EQ(openPrinterInfoPS(&ps, 0), 0);
  EXPECT_EQ(freePrinterQueues(), 0);
  endPrinterSelection();
  ASSERT_EQ(openPrinterInfoPS(&ps, 0), 1);
  EXPECT_NE(ps, 0u);
  EXPECT_EQ(printerState().infoPsOpen, 1);
  // An open information space in turn shuts out both a selection and a job.
  EXPECT_EQ(fillPrinterList(0), 0);
  EXPECT_EQ(startPrintJob("x", "x", "COP=1", 0, &ps), 0);
  EXPECT_EQ(closePrinterInfoPS(), 1);
  EXPECT_EQ(closePrinterInfoPS(), 0);
  EXPECT_EQ(printerState().infoPsOpen, 0);
}

TEST_F(PrinterLayerTest, AJobOfTwoPagesIsWrittenAsOnePdfAndItsIdReturned) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  HPS ps = 0;
  ASSERT_EQ(startPrintJob("Two pages", "Two pages", "COP=1", 0, &ps), 1);
  EXPECT_NE(ps, 0u);
  EXPECT_EQ(printerState().jobRunning, 1);
  drawSquare(ps);  // an empty last page would be left out of the file
  EXPECT_EQ(newPrintPage(), 1);
  drawSquare(ps);
  int32_t job = 0;
  EXPECT_EQ(endPrintJob(&job), 1);
  EXPECT_GT(job, 0);
  EXPECT_EQ(printerState().jobRunning, 0);
  std::vector<std::string> docs = env.documents();
  // Fatal, because docs[0] is read below.
  ASSERT_EQ(docs.size(), 1u);
  // rfind from position 0 tests the beginning only: the file name is the title, a dash and
  // something more.
  EXPECT_EQ(docs[0].rfind("Two pages-", 0), 0u) << docs[0];
  // The pattern allows only blanks before the 2, so 12 pages would not match. The status of the
  // pipeline is that of grep.
  std::string cmd = "pdfinfo '" + env.home / ("docs/" + docs[0]) + "' | grep -q '^Pages: *2$'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST_F(PrinterLayerTest, AJobThatCannotStartOrIsAbortedLeavesTheLayerIdleAndPrintsNothing) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  // A documents folder that does not exist makes the start of the job fail.
  setenv("XDG_DOCUMENTS_DIR", (env.home / "missing").c_str(), 1);
  HPS ps = 7;
  EXPECT_EQ(startPrintJob("x", "x", "COP=1", 0, &ps), 0);
  EXPECT_EQ(ps, 0u);
  EXPECT_EQ(printerState().jobRunning, 0);
  setenv("XDG_DOCUMENTS_DIR", (env.home / "docs").c_str(), 1);
  ASSERT_EQ(startPrintJob("x", "x", "COP=1", 0, &ps), 1);
  EXPECT_EQ(abortPrintJob(), 1);
  EXPECT_EQ(printerState().jobRunning, 0);
  // Checked before printSquare, which writes a document of its own.
  EXPECT_TRUE(env.documents().empty());
  EXPECT_GT(printSquare(), 0);  // idle again
}

// A list box that inserts every line at the top, as a sorted one may put it elsewhere.
PFNWP listProc = nullptr;
// The index asked for is replaced by 0, and the list box returns the index it used. The first line
// therefore lands where it should, and a second one comes back as 0 instead of 1.
MRESULT insertFirst(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == LM_INSERTITEM) return listProc(hwnd, msg, MPFROMSHORT(0), mp2);
  return listProc(hwnd, msg, mp1, mp2);
}

TEST_F(PrinterLayerTest, TheListShowsTheQueueCommentsAndSelectsTheCurrentQueue) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  HWND list = makeList();
  ASSERT_EQ(fillPrinterList(list), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), 1);
  EXPECT_EQ(lineText(list, 0), "PDF file");
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 0);
  EXPECT_EQ(selectPrinter(), 1);
  WinDestroyWindow(list);
}

// A printer that reports no forms: its page comes from the capabilities.
gpi::Device* formlessPrinter(LONG type, PCSZ, LONG count, PDEVOPENDATA data) {
  // The first entry of the open data is the queue name, so it is read only when the count says it
  // is there.
  if (!data || count < 1 || !data[0]) return nullptr;
  auto* dev = new virel::dev::PrinterDevice;
  if (!virel::dev::findQueue(data[0], &dev->queue)) {
    delete dev;
    return nullptr;
  }
  dev->type = type == OD_INFO ? OD_INFO : OD_QUEUED;
  // Sizes that differ from the PDF queue's 2480 by 3507, so the test can tell which device was
  // measured. The device's forms are left as constructed.
  dev->page.pelsX = 1234;
  dev->page.pelsY = 2345;
  return dev;
}

TEST_F(PrinterLayerTest, APrinterWithoutFormsTakesItsPageFromTheCapabilities) {
  PrintEnvironment env;
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  // The queue enumeration puts the platform's own devices back; measuring anew uses this one.
  gpi::setDeviceFactory(formlessPrinter);
  ASSERT_EQ(fillPrinterList(0), 1);
  // Selecting measures the current queue again, this time through formlessPrinter.
  ASSERT_EQ(selectPrinter(), 1);
  EXPECT_EQ(printerState().currentForm.xPels, 1234);
  EXPECT_EQ(printerState().currentForm.yPels, 2345);
  EXPECT_EQ(printerState().caps[CAPS_WIDTH], 1234);
}

struct CupsPrinterLayerTest : PrinterLayerTest {
  privatecups::PrivateCupsd cupsd;
  // Made only once cupsd runs, and declared after cupsd so that it is destroyed before it.
  std::unique_ptr<PrintEnvironment> env;
  void SetUp() override {
    PrinterLayerTest::SetUp();
    // Job ids past 16 bits from the first job on.
    mkdir((cupsd.root / "cache").c_str(), 0755);
    // Written before the start, since cupsd reads its next job id from this file when it comes up.
    cupsd.root.write("cache/job.cache", "# Job cache file for CUPS\nNextJobId 70001\n");
    ASSERT_TRUE(cupsd.start()) << "cupsd did not start";
    ASSERT_TRUE(cupsd.run("-p testq -v 'vtest:" + cupsd.root / "out" + "' -E"));
    env = std::make_unique<PrintEnvironment>(cupsd.socket);
  }
  // Index of a queue in the layer's buffer.
  int32_t indexOf(const char* name) {
    // The position also serves as the line number in the list box, as the tests select queues by
    // it. A name not found gives -1.
    const PrinterState& s = printerState();
    for (uint32_t i = 0; i < s.queueCount; ++i)
      if (!strcmp(s.queues[i].pszName, name)) return static_cast<int32_t>(i);
    return -1;
  }
  bool waitForJob(int32_t job, int* copies) {
    int state = 0;
    // At most 300 rounds of 50 ms, about 15 seconds. A job that was cancelled or aborted, or
    // cannot be queried, ends the wait at once.
    for (int i = 0; i < 300 && state != IPP_JSTATE_COMPLETED; ++i) {
      if (!privatecups::jobState(job, &state, copies)) return false;
      if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return state == IPP_JSTATE_COMPLETED;
  }
};

TEST_F(CupsPrinterLayerTest, AJobGoesToTheChosenQueueWithItsCopiesAndItsFullJobId) {
  // Set before initPrinter, which takes the default queue as the current one.
  ASSERT_TRUE(cupsd.run("-d testq"));
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  EXPECT_STREQ(printerState().currentQueue.pszName, "testq");
  EXPECT_EQ(printerState().queueCount, 2u);
  int32_t job = printSquare("COP=3");
  // An id cut to 16 bits would show here: 70001 would come back as 4465.
  ASSERT_GT(job, 65535);
  int copies = 0;
  ASSERT_TRUE(waitForJob(job, &copies));
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(cupsd.root.read("out/copies"), "3\n");
  EXPECT_TRUE(env->documents().empty());

  // A queue that refuses jobs: the end of the document fails and says so.
  ASSERT_EQ(system(("cupsreject -h '" + cupsd.socket + "' testq").c_str()), 0);
  EXPECT_EQ(printSquare(), -1);
  EXPECT_EQ(printerState().jobRunning, 0);
}

TEST_F(CupsPrinterLayerTest, AFailedSelectionLeavesEveryLaterJobOnTheCurrentQueue) {
  ASSERT_TRUE(cupsd.run("-d testq"));
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  HWND list = makeList();
  ASSERT_EQ(fillPrinterList(list), 1);
  int32_t pdf = indexOf("PDF");
  ASSERT_GE(pdf, 0);
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(pdf), MPFROMSHORT(TRUE));
  ASSERT_EQ(selectPrinter(), 1);
  EXPECT_STREQ(printerState().currentQueue.pszName, "PDF");
  // The CUPS queue goes away; choosing it fails and the PDF queue stays current.
  ASSERT_TRUE(cupsd.run("-x testq"));
  ULONG r = 0, t = 0, n = 0;
  // With no buffer this only asks for sizes. The layer's own buffer from fillPrinterList is not
  // touched, so indexOf still finds testq below.
  SplEnumQueue(nullptr, 3, nullptr, 0, &r, &t, &n, nullptr);  // the platform reads the queues anew
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(indexOf("testq")), MPFROMSHORT(TRUE));
  EXPECT_EQ(selectPrinter(), 0);
  EXPECT_STREQ(printerState().currentQueue.pszName, "PDF");
  // A job is refused while the selection is open, so it has to end before printSquare.
  endPrinterSelection();
  EXPECT_GT(printSquare(), 0);
  EXPECT_EQ(env->documents().size(), 1u);
  WinDestroyWindow(list);
}

TEST_F(CupsPrinterLayerTest, JobPropertiesOfAnotherQueueLeaveTheCurrentOneAlone) {
  ASSERT_EQ(initPrinter(drv.hab()), 1);  // no CUPS default: the PDF queue
  ASSERT_STREQ(printerState().currentQueue.pszName, "PDF");
  // Kept from before the editor is used, as the values to compare with afterwards.
  const LONG width = printerState().caps[CAPS_WIDTH], height = printerState().caps[CAPS_HEIGHT];
  virel::dev::setJobPropertiesEditor(
      [](HAB, const virel::dev::Queue&, const std::vector<virel::dev::Form>&, virel::dev::JobProperties* p) {
        p->landscape = true;
        return 1;
      });
  HWND list = makeList();
  ASSERT_EQ(fillPrinterList(list), 1);
  ASSERT_EQ(lineText(list, indexOf("PDF")), "PDF file");
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(indexOf("testq")), MPFROMSHORT(TRUE));
  // The properties edited are those of the line selected in the list, not of the current queue, so
  // the measured page must stay as it was.
  EXPECT_EQ(printerJobProperties(), 1);
  EXPECT_STREQ(printerState().currentQueue.pszName, "PDF");
  EXPECT_EQ(printerState().caps[CAPS_WIDTH], width);
  // On the current queue the page turns.
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(indexOf("PDF")), MPFROMSHORT(TRUE));
  EXPECT_EQ(printerJobProperties(), 1);
  // Width and height change places: a page of 2480 by 3507 becomes 3507 wide.
  EXPECT_EQ(printerState().caps[CAPS_WIDTH], height);
  EXPECT_EQ(printerState().currentForm.xPels, height);
  WinDestroyWindow(list);
}

TEST_F(CupsPrinterLayerTest, AListThatInsertsAtAnotherIndexFails) {
  ASSERT_EQ(initPrinter(drv.hab()), 1);
  HWND list = makeList();
  listProc = WinSubclassWindow(list, insertFirst);
  // Line numbers stand for queue indexes, so a line put elsewhere would select the wrong printer.
  // The fill fails as a whole and leaves neither a selection nor a bound list.
  EXPECT_EQ(fillPrinterList(list), 0);
  EXPECT_EQ(printerState().selecting, 0);
  EXPECT_EQ(printerState().listBound, 0);
  WinDestroyWindow(list);
}

}  // namespace
