// Printing to the built-in PDF queue: the queue list, caps and forms, job properties, a job of
// three pages read back with pdftoppm, and the failures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dev_print_helpers.h"
#include "platform/dev/job_properties.h"

namespace {

// A 24-bit bitmap of w x h pixels, bottom row first, given as 0x00RRGGBB per pixel.
struct Bits {
  BITMAPINFO2 info{};
  std::vector<BYTE> data;
  Bits(ULONG w, ULONG h, const std::vector<uint32_t>& rgb) {
    info.cbFix = 16;
    info.cx = w;
    info.cy = h;
    info.cPlanes = 1;
    info.cBitCount = 24;
    size_t stride = (w * 3 + 3) / 4 * 4;
    data.assign(stride * h, 0);
    for (ULONG y = 0; y < h; ++y)
      for (ULONG x = 0; x < w; ++x) {
        uint32_t c = rgb[y * w + x];
        BYTE* p = &data[y * stride + x * 3];
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = (c >> 16) & 0xFF;
      }
  }
  // Target rectangle in device pixels, right and top exclusive.
  LONG draw(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) const {
    POINTL pts[4] = {{x0, y0}, {x1 - 1, y1 - 1}, {0, 0}, {(LONG)info.cx, (LONG)info.cy}};
    return GpiDrawBits(hps, data.data(), &info, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
};

// Colours read back may be off by a step of the renderer's colour conversion.
::testing::AssertionResult sameColour(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    int d = int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF);
    if (d < -3 || d > 3)
      return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
  }
  return ::testing::AssertionSuccess();
}

class PdfQueue : public ::testing::Test {
 protected:
  PrintEnvironment env;
};

TEST_F(PdfQueue, IsListedAndIsTheDefaultWithoutCups) {
  char buf[256];
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, 256), 5u);
  EXPECT_STREQ(buf, "PDF;");
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "OTHER", nullptr, buf, 256), 0u);

  QueueBuffer qb;
  EXPECT_EQ(qb.sizeResult, ERROR_MORE_DATA);
  EXPECT_EQ(qb.fillResult, NO_ERROR);
  ASSERT_EQ(qb.count, 1u);
  PRQINFO3* q = qb.find("PDF");
  ASSERT_TRUE(q);
  EXPECT_STREQ(q->pszPrinters, "PDF");
  EXPECT_STREQ(q->pszDriverName, "PDF.PDF");
  EXPECT_STRNE(q->pszComment, "");
  EXPECT_EQ(DevPostDeviceModes(0, nullptr, "PDF", "PDF", q->pszPrinters, DPDM_POSTJOBPROP),
            q->pDriverData->cb);
}

TEST_F(PdfQueue, CapsAndFormsAgree) {
  QueueBuffer qb;
  OpenData od(qb.find("PDF"));
  HDC hdc = od.open(OD_INFO);
  ASSERT_NE(hdc, NULLHANDLE);
  LONG caps[CAPS_COUNT];
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_COUNT, caps));
  EXPECT_EQ(caps[CAPS_WIDTH], 2480);  // A4 at 300 dpi, no margins
  EXPECT_EQ(caps[CAPS_HEIGHT], 3507);
  EXPECT_EQ(caps[CAPS_HORIZONTAL_RESOLUTION], 11811);
  EXPECT_EQ(caps[CAPS_VERTICAL_RESOLUTION], 11811);

  ASSERT_EQ(DevQueryHardcopyCaps(hdc, 0, 0, nullptr), 4);
  HCINFO forms[4];
  ASSERT_EQ(DevQueryHardcopyCaps(hdc, 0, 4, forms), 4);
  const char* names[] = {"A4", "Letter", "A3", "A5"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(forms[i].szFormname, names[i]);
    EXPECT_EQ((forms[i].flAttributes & HCAPS_CURRENT) != 0, i == 0) << names[i];
  }
  EXPECT_EQ(forms[0].xPels, caps[CAPS_WIDTH]);
  EXPECT_EQ(forms[0].yPels, caps[CAPS_HEIGHT]);
  EXPECT_EQ(forms[0].cx, 210);
  EXPECT_EQ(forms[0].cy, 297);
  EXPECT_EQ(DevQueryHardcopyCaps(hdc, 3, 4, forms), 1);  // only what there is
  EXPECT_STREQ(forms[0].szFormname, "A5");
  EXPECT_EQ(DevCloseDC(hdc), NULLHANDLE);
  EXPECT_EQ(DevQueryHardcopyCaps(hdc, 0, 0, nullptr), DQHC_ERROR);
}

int chooseA5Landscape(HAB, const virel::dev::Queue&, const std::vector<virel::dev::Form>& forms,
                      virel::dev::JobProperties* props) {
  props->media = forms[3].media;
  props->landscape = true;
  return 1;
}
int broken(HAB, const virel::dev::Queue&, const std::vector<virel::dev::Form>&,
           virel::dev::JobProperties*) {
  return -1;
}
int cancel(HAB, const virel::dev::Queue&, const std::vector<virel::dev::Form>&,
           virel::dev::JobProperties* props) {
  props->landscape = true;  // changed, then cancelled: nothing may stick
  return 0;
}

TEST_F(PdfQueue, JobPropertiesEditTheQueuesDriverDataInPlace) {
  QueueBuffer qb;
  PRQINFO3* q = qb.find("PDF");
  virel::dev::setJobPropertiesEditor(broken);
  EXPECT_EQ(DevPostDeviceModes(0, q->pDriverData, "PDF", "PDF", "PDF", DPDM_POSTJOBPROP),
            DPDM_ERROR);
  EXPECT_EQ(DevPostDeviceModes(0, q->pDriverData, "PDF", "PDF", "nosuch", DPDM_POSTJOBPROP),
            DPDM_ERROR);
  std::vector<char> before((char*)q->pDriverData, (char*)q->pDriverData + q->pDriverData->cb);
  virel::dev::setJobPropertiesEditor(cancel);
  EXPECT_EQ(DevPostDeviceModes(0, q->pDriverData, "PDF", "PDF", "PDF", DPDM_POSTJOBPROP),
            DPDM_NONE);
  EXPECT_EQ(std::vector<char>((char*)q->pDriverData, (char*)q->pDriverData + q->pDriverData->cb),
            before);

  virel::dev::setJobPropertiesEditor(chooseA5Landscape);
  EXPECT_EQ(DevPostDeviceModes(0, q->pDriverData, "PDF", "PDF", "PDF", DPDM_POSTJOBPROP), DEV_OK);
  virel::dev::setJobPropertiesEditor(nullptr);
  OpenData od(q);
  HDC hdc = od.open(OD_INFO);
  LONG caps[CAPS_COUNT];
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_COUNT, caps));
  EXPECT_EQ(caps[CAPS_WIDTH], 2480);  // A5 turned: 210 x 148 mm
  EXPECT_EQ(caps[CAPS_HEIGHT], 1748);
  HCINFO forms[4];
  ASSERT_EQ(DevQueryHardcopyCaps(hdc, 0, 4, forms), 4);
  EXPECT_EQ(forms[3].flAttributes & HCAPS_CURRENT, HCAPS_CURRENT);
  EXPECT_EQ(forms[3].xPels, caps[CAPS_WIDTH]);
  EXPECT_EQ(forms[3].yPels, caps[CAPS_HEIGHT]);
  DevCloseDC(hdc);

  // Remembered for the run: a fresh queue list carries the edited properties.
  QueueBuffer again;
  OpenData od2(again.find("PDF"));
  hdc = od2.open(OD_INFO);
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_WIDTH, 1, caps));
  EXPECT_EQ(caps[0], 2480);
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HEIGHT, 1, caps));
  EXPECT_EQ(caps[0], 1748);
  DevCloseDC(hdc);
}

TEST_F(PdfQueue, ThreePageJobPlacesEachBitmapAtItsRectangle) {
  QueueBuffer qb;
  OpenData od(qb.find("PDF"), "Three pages", "COP=2");
  HDC hdc = od.open(OD_QUEUED);
  ASSERT_NE(hdc, NULLHANDLE);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  const char doc[] = "Three pages";
  ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, (LONG)strlen(doc), (PBYTE)doc, nullptr, nullptr), DEV_OK);

  const uint32_t colours[3] = {0xFF0000, 0x00A000, 0x0000FF};
  // Page n: a flat square at (400 + 200n, 800 + 400n), 400 device pixels wide.
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      ASSERT_EQ(DevEscape(hdc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr), DEV_OK);
    }
    Bits square(2, 2, std::vector<uint32_t>(4, colours[n]));
    LONG x = 400 + 200 * n, y = 800 + 400 * n;
    ASSERT_EQ(square.draw(hps, x, y, x + 400, y + 400), GPI_OK);
  }
  // On the last page also two pixels stretched without blending, partly beyond the page.
  Bits pair(2, 1, {0x000000, 0xFFFF00});
  ASSERT_EQ(pair.draw(hps, 1880, 2000, 2680, 2400), GPI_OK);

  LONG outCount = 2;
  USHORT job = 0;
  ASSERT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, &outCount, (PBYTE)&job), DEV_OK);
  EXPECT_GT(job, 0);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);

  std::vector<std::string> docs = env.documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].rfind("Three pages-", 0), 0u) << docs[0];
  EXPECT_EQ(docs[0].substr(docs[0].size() - 4), ".pdf");
  std::string path = env.home / ("docs/" + docs[0]);
  std::ifstream in(path, std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pdf.find("/Interpolate true"), std::string::npos);

  // At 75 dpi one rendered pixel covers 4 x 4 device pixels; the page is 877 rows high.
  TempDir work;
  std::vector<RenderedPage> pages = renderPdf(path, 75, work);
  ASSERT_EQ(pages.size(), 3u);
  auto row = [](LONG y) { return (int)((3507.87 - y) / 4); };
  for (int n = 0; n < 3; ++n) {
    const RenderedPage& p = pages[n];
    ASSERT_EQ(p.width, 621);  // 595.3 points, rounded up
    ASSERT_EQ(p.height, 877);
    LONG x = 400 + 200 * n, y = 800 + 400 * n;
    for (LONG dx : {8, 200, 392})
      for (LONG dy : {8, 200, 392})
        EXPECT_TRUE(sameColour(p.at((x + dx) / 4, row(y + dy)), colours[n])) << "page " << n + 1;
    EXPECT_TRUE(sameColour(p.at((x - 12) / 4, row(y + 200)), 0xFFFFFFu));
    EXPECT_TRUE(sameColour(p.at((x + 412) / 4, row(y + 200)), 0xFFFFFFu));
    EXPECT_TRUE(sameColour(p.at((x + 200) / 4, row(y + 412)), 0xFFFFFFu));
  }
  // The pair: black up to device x 2280 (its middle), yellow from there to the page edge.
  for (LONG x : {1888, 2100, 2272}) EXPECT_TRUE(sameColour(pages[2].at(x / 4, row(2200)), 0x000000u)) << x;
  for (LONG x : {2288, 2400, 2476}) EXPECT_TRUE(sameColour(pages[2].at(x / 4, row(2200)), 0xFFFF00u)) << x;
  EXPECT_TRUE(sameColour(pages[0].at(2272 / 4, row(2200)), 0xFFFFFFu));
}

TEST_F(PdfQueue, JobsOfTheSameNameNeverReplaceEachOther) {
  QueueBuffer qb;
  OpenData od(qb.find("PDF"));
  for (int i = 0; i < 3; ++i) {
    HDC hdc = od.open(OD_QUEUED);
    ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 4, (PBYTE) "Same", nullptr, nullptr), DEV_OK);
    ASSERT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
    DevCloseDC(hdc);
  }
  EXPECT_EQ(env.documents().size(), 3u);
}

TEST_F(PdfQueue, FailuresAreErrors) {
  QueueBuffer qb;
  OpenData od(qb.find("PDF"));

  // The default named in the environment is not a queue.
  setenv("PRINTER", "nosuch", 1);
  char buf[256];
  ASSERT_GT(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, 256), 0u);
  EXPECT_STREQ(buf, "nosuch;");
  EXPECT_EQ(QueueBuffer().find("nosuch"), nullptr);
  char name[] = "nosuch";
  DEVOPENSTRUC missing = od.dop;
  missing.pszLogAddress = name;
  EXPECT_EQ(DevOpenDC(0, OD_INFO, "*", 3, (PDEVOPENDATA)&missing, NULLHANDLE), NULLHANDLE);
  unsetenv("PRINTER");

  // No document on an information context, and no pages or end without a start.
  HDC info = od.open(OD_INFO);
  EXPECT_EQ(DevEscape(info, DEVESC_STARTDOC, 1, (PBYTE)"x", nullptr, nullptr), DEVESC_ERROR);
  DevCloseDC(info);
  HDC hdc = od.open(OD_QUEUED);
  EXPECT_EQ(DevEscape(hdc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);
  EXPECT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);

  // The folder for the file is missing: STARTDOC fails.
  setenv("XDG_DOCUMENTS_DIR", (env.home / "gone").c_str(), 1);
  EXPECT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 1, (PBYTE)"x", nullptr, nullptr), DEVESC_ERROR);

  // The folder goes away during the job: ENDDOC fails and leaves nothing behind.
  mkdir((env.home / "gone").c_str(), 0700);
  ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 1, (PBYTE)"x", nullptr, nullptr), DEV_OK);
  ASSERT_EQ(system(("rm -rf '" + env.home / "gone" + "'").c_str()), 0);
  LONG outCount = 2;
  USHORT job = 0;
  EXPECT_EQ(DevEscape(hdc, DEVESC_ENDDOC, 0, nullptr, &outCount, (PBYTE)&job), DEVESC_ERROR);
  DevCloseDC(hdc);

  // A document dropped by closing the context leaves no file either.
  setenv("XDG_DOCUMENTS_DIR", (env.home / "docs").c_str(), 1);
  hdc = od.open(OD_QUEUED);
  ASSERT_EQ(DevEscape(hdc, DEVESC_STARTDOC, 1, (PBYTE)"x", nullptr, nullptr), DEV_OK);
  DevCloseDC(hdc);
  EXPECT_TRUE(env.documents().empty());
  EXPECT_EQ(system(("test -z \"$(ls -A '" + env.home / "docs" + "')\"").c_str()), 0);
}

}  // namespace
