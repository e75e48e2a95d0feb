// The job-properties dialog, used as a person uses it.
#include <gtest/gtest.h>

#include "dev_print_helpers.h"
#include "platform/host/host.h"
#include "platform/pm_ctl.h"
#include "platform/testing/driver.h"

namespace {

// A key the dialog's own loop reads: queued at the host, not pumped here, so the loop that
// ends with it is the dialog's.
void queueKey(USHORT vkey, ULONG ch) {
  HostEvent ev;
  ev.vkey = vkey;
  ev.ch = ch;
  ev.type = HostEventType::KeyDown;
  hostInjectEvent(ev);
  ev.type = HostEventType::KeyUp;
  hostInjectEvent(ev);
}

LONG capsOf(PRQINFO3* q, LONG index) {
  OpenData od(q);
  HDC hdc = od.open(OD_INFO);
  LONG value = -1;
  DevQueryCaps(hdc, index, 1, &value);
  DevCloseDC(hdc);
  return value;
}

TEST(JobPropertiesDialog, FormAndOrientationChosenByTheUserReachTheCaps) {
  PrintEnvironment env;
  pmtest::Driver drv;
  QueueBuffer qb;
  PRQINFO3* q = qb.find("PDF");
  ASSERT_TRUE(q);
  EXPECT_EQ(capsOf(q, CAPS_WIDTH), 2480);

  drv.whenIdle([&] {
    HWND dlg = drv.findByText("Job properties: PDF file");
    ASSERT_NE(dlg, NULLHANDLE);
    drv.click(drv.findByText("Landscape", dlg), 6, 10);
    HWND list = drv.findByClass("#7", dlg);
    RECTL r = drv.desktopRect(list);
    drv.click(list, 20, r.yTop - r.yBottom - 8);  // the first line, A4
    for (int i = 0; i < 3; ++i) drv.key(VK_DOWN);  // down to A5
    EXPECT_TRUE(drv.saveScreenshot("job_properties.png"));
    queueKey(VK_ENTER, '\r');
  });
  EXPECT_EQ(DevPostDeviceModes(drv.hab(), q->pDriverData, "PDF", "PDF", q->pszPrinters,
                               DPDM_POSTJOBPROP),
            DEV_OK);
  EXPECT_EQ(capsOf(q, CAPS_WIDTH), 2480);  // A5 turned: 210 x 148 mm
  EXPECT_EQ(capsOf(q, CAPS_HEIGHT), 1748);

  // Esc leaves the properties as they were.
  std::vector<char> before((char*)q->pDriverData, (char*)q->pDriverData + q->pDriverData->cb);
  drv.whenIdle([&] {
    HWND dlg = drv.findByText("Job properties: PDF file");
    drv.click(drv.findByText("Portrait", dlg), 6, 10);
    queueKey(VK_ESC, 0);
  });
  EXPECT_EQ(DevPostDeviceModes(drv.hab(), q->pDriverData, "PDF", "PDF", q->pszPrinters,
                               DPDM_POSTJOBPROP),
            DPDM_NONE);
  EXPECT_EQ(std::vector<char>((char*)q->pDriverData, (char*)q->pDriverData + q->pDriverData->cb),
            before);
  EXPECT_EQ(capsOf(q, CAPS_HEIGHT), 1748);
  EXPECT_FALSE(drv.quitSeen());
}

}  // namespace
