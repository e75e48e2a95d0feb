// The program's message boxes as the user meets them: a window with the looked-up title and
// text and the asked-for buttons, answering with the button pressed.
#include <gtest/gtest.h>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "app/message_box.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"

namespace {

const DictionaryPair kTexts[] = {{"T_SAVE", "Save picture"},
                                 {"Q_OVERWRITE", "Overwrite %s?"},
                                 {"FEHLER_KEIN_SPEICHER", "Not enough memory"},
                                 {nullptr, nullptr}};

struct MessageBoxWindowTest : ::testing::Test {
  pmtest::Driver drv;
  MessageBoxHooks saved = messageBoxHooks();
  MemoryHooks savedMemory = memoryHooks();
  // Static because the dictionary hook below captures nothing and so cannot reach a fixture
  // object.
  static KeyValueStore* dict;
  void SetUp() override {
    static KeyValueStore store(kTexts);
    dict = &store;
    installMessageBoxHooks();
    messageBoxHooks().dictionary = [] { return static_cast<const KeyValueStore*>(dict); };
  }
  void TearDown() override {
    messageBoxHooks() = saved;
    memoryHooks() = savedMemory;
  }
  // The topmost visible box with a button of the given id.
  HWND box(USHORT buttonId) {
    // Goes through the desktop's children from the top down, so with several matches the frontmost
    // wins; hidden windows are passed over, and 0 means none was found.
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, buttonId)) return h;
    return 0;
  }
  void clickButton(HWND b) {
    SWP swp;
    WinQueryWindowPos(b, &swp);
    // Click positions count from the button's own corner, so half its width and height hit the
    // middle.
    drv.click(b, swp.cx / 2, swp.cy / 2);
  }
};
KeyValueStore* MessageBoxWindowTest::dict = nullptr;

TEST_F(MessageBoxWindowTest, ShowsLookedUpTextsAndReturnsThePressedButton) {
  std::string title, text;
  // Each flag starts opposite to its expected value, so the checks fail if the step never runs.
  bool hasYes = false, hasNo = false, hasOk = true;
  // Queued before the box opens, because showMessageF returns only once a button is pressed. The
  // step runs while the box waits, and the locals it captures by reference are still alive then.
  drv.whenIdle([&] {
    HWND b = box(MBID_YES);
    ASSERT_NE(b, 0u);
    title = drv.text(WinWindowFromID(b, FID_TITLEBAR));
    hasYes = WinWindowFromID(b, MBID_YES) != 0;
    hasNo = WinWindowFromID(b, MBID_NO) != 0;
    hasOk = WinWindowFromID(b, MBID_OK) != 0;
    text = drv.findByText("Overwrite photo.jpg?", b) ? "Overwrite photo.jpg?" : "";
    drv.saveScreenshot("app_message_box.png");
    clickButton(WinWindowFromID(b, MBID_NO));
  });
  EXPECT_EQ(showMessageF(MB_YESNO | MB_ICONQUESTION, "T_SAVE", "Q_OVERWRITE", "photo.jpg"), (ULONG)MBID_NO);
  EXPECT_EQ(title, "Save picture");
  EXPECT_EQ(text, "Overwrite photo.jpg?");
  EXPECT_TRUE(hasYes);
  EXPECT_TRUE(hasNo);
  EXPECT_FALSE(hasOk);
}

TEST_F(MessageBoxWindowTest, MissingKeysShowTheKeyAndEnterTakesTheDefault) {
  std::string title;
  bool textIsKey = false;
  drv.whenIdle([&] {
    HWND b = box(MBID_OK);
    ASSERT_NE(b, 0u);
    title = drv.text(WinWindowFromID(b, FID_TITLEBAR));
    textIsKey = drv.findByText("NO_SUCH_TEXT", b) != 0;
    // No button is clicked: Enter alone has to end the box, with OK as the answer.
    drv.key(VK_ENTER, '\r');
  });
  EXPECT_EQ(showMessage("NO_SUCH_TITLE", "NO_SUCH_TEXT", 0x40), (ULONG)MBID_OK);
  EXPECT_EQ(title, "NO_SUCH_TITLE");
  EXPECT_TRUE(textIsKey);
}

TEST_F(MessageBoxWindowTest, OutOfMemoryReportIsABox) {
  std::string title;
  // The box opens from inside alloc below, so the step that closes it has to be waiting
  // beforehand.
  drv.whenIdle([&] {
    HWND b = box(MBID_OK);
    ASSERT_NE(b, 0u);
    title = drv.text(WinWindowFromID(b, FID_TITLEBAR));
    drv.key(VK_ESC);
  });
  rrmem mem(1000);
  // Answers true for whatever size is asked, which makes the allocation fail without using up real
  // memory.
  rawFailureHook = [](size_t) { return true; };
  void* p = mem.alloc(100000, false);
  // TearDown restores the two hook tables but not this global, so it is cleared here, before the
  // checks, or later tests would meet failing allocations.
  rawFailureHook = nullptr;
  EXPECT_EQ(p, nullptr);
  // The title comes from the FEHLER_KEIN_SPEICHER entry, so the report was looked up in this
  // fixture's dictionary.
  EXPECT_EQ(title, "Not enough memory");
}

}  // namespace
