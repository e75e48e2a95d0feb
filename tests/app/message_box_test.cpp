/*
 * Exercises the message box helpers without opening a window. The fixture swaps the message box
 * hook for a recorder that notes its arguments in a global and answers with a fixed button, and
 * supplies a small dictionary and a made-up main frame through two more hooks. Tests call the
 * helpers and then read the record, so each one sees what would have reached the window system.
 * The hook tables are shared by the whole process, which is why they are copied before each test
 * and put back after it.
 */
#include "app/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "platform/pm.h"

namespace {

// The id starts at 99 so that a recorded 0 can only come from a call.
struct Shown {
  HWND parent = 0, owner = 0;
  std::string text, title;
  ULONG id = 99, style = 0;
  int calls = 0;
};
// Global because the recording lambda captures nothing and has no other way to reach it.
Shown shown;

const DictionaryPair kTexts[] = {{"T_TITLE", "Title"},
                                 {"T_TEXT", "Some text"},
                                 {"T_FORMAT", "File %s has %d rows"},
                                 {"FEHLER_KEIN_SPEICHER", "Out of memory"},
                                 {nullptr, nullptr}};
const KeyValueStore* dictionary = nullptr;

struct MessageBoxTest : ::testing::Test {
  MessageBoxHooks savedBoxes;
  MemoryHooks savedMemory;
  void SetUp() override {
    savedBoxes = messageBoxHooks();
    savedMemory = memoryHooks();
    shown = Shown();
    // Static, so the pointer kept in dictionary stays good after SetUp returns.
    static const KeyValueStore texts(kTexts);
    dictionary = &texts;
    messageBoxHooks().messageBox = [](HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
      shown.parent = parent;
      shown.owner = owner;
      shown.text = text;
      shown.title = title;
      shown.id = id;
      shown.style = style;
      ++shown.calls;
      return ULONG{6};  // as if Yes were pressed
    };
    messageBoxHooks().dictionary = [] { return dictionary; };
    messageBoxHooks().mainFrame = [] { return HWND{77}; };
  }
  void TearDown() override {
    messageBoxHooks() = savedBoxes;
    memoryHooks() = savedMemory;
  }
};

TEST_F(MessageBoxTest, LooksUpTitleAndTextAndReturnsThePressedButton) {
  EXPECT_EQ(showMessage("T_TITLE", "T_TEXT", kMessageQuestion), 6u);
  EXPECT_EQ(shown.parent, HWND_DESKTOP);
  EXPECT_EQ(shown.owner, 77u);
  EXPECT_EQ(shown.title, "Title");
  EXPECT_EQ(shown.text, "Some text");
  EXPECT_EQ(shown.id, 0u);
  EXPECT_EQ(shown.style, kMessageQuestion);

  // A key with no entry is shown as it stands.
  showMessage("NO_SUCH_TITLE", "NO_SUCH_TEXT", kMessageError);
  EXPECT_EQ(shown.title, "NO_SUCH_TITLE");
  EXPECT_EQ(shown.text, "NO_SUCH_TEXT");
}

TEST_F(MessageBoxTest, BeforeTheDictionaryAndTheMainFrameKeysAndNoOwner) {
  messageBoxHooks().dictionary = nullptr;
  messageBoxHooks().mainFrame = nullptr;
  showMessage("T_TITLE", "T_TEXT", kMessageError);
  EXPECT_EQ(shown.owner, 0u);
  EXPECT_EQ(shown.title, "T_TITLE");
  EXPECT_EQ(shown.text, "T_TEXT");
  // The second way to have no dictionary: the hook is there but returns null.
  messageBoxHooks().dictionary = [] { return static_cast<const KeyValueStore*>(nullptr); };
  showMessage("T_TITLE", nullptr, kMessageError);
  EXPECT_EQ(shown.title, "T_TITLE");
  EXPECT_EQ(shown.text, "");
}

TEST_F(MessageBoxTest, FormattedText) {
  showMessageF(kMessageInfo, "T_TITLE", "T_FORMAT", "a.jpg", 12);
  EXPECT_EQ(shown.title, "Title");
  EXPECT_EQ(shown.text, "File a.jpg has 12 rows");
  EXPECT_EQ(shown.style, kMessageInfo);
  showMessageF(kMessageInfo, "T_TITLE", "NO_FORMAT");
  EXPECT_EQ(shown.text, "NO_FORMAT");

  // 1022 bytes and a two-byte character: the cut keeps whole characters.
  const std::string name = std::string(1022 - 5, 'x') + "\xC3\xA4";
  // "File " takes 5 bytes and the x's 1017, 1022 together. The two-byte character would end at
  // byte 1024, past the limit of 1023, so it is dropped whole and 1022 bytes remain.
  showMessageF(kMessageInfo, "T_TITLE", "T_FORMAT", name.c_str(), 1);
  EXPECT_EQ(shown.text, "File " + std::string(1022 - 5, 'x'));
  showMessageF(kMessageInfo, "T_TITLE", "%s", std::string(2000, 'y').c_str());
  EXPECT_EQ(shown.text, std::string(1023, 'y'));
}

TEST_F(MessageBoxTest, PlainBoxIsOwnedByTheDesktop) {
  // The main frame hook still offers 77 here, so a desktop owner shows that it is not used.
  messageBoxPlain("level 5 line");
  EXPECT_EQ(shown.parent, HWND_DESKTOP);
  EXPECT_EQ(shown.owner, HWND_DESKTOP);
  EXPECT_EQ(shown.title, "");
  EXPECT_EQ(shown.text, "level 5 line");
  EXPECT_EQ(shown.style, kMessageError);
}

TEST_F(MessageBoxTest, WithoutTheWindowSystemTheBoxGoesToStderr) {
  messageBoxHooks().messageBox = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(showMessage("T_TITLE", "T_TEXT", kMessageError), kMessageNotShown);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Title: Some text"), std::string::npos);
}

TEST_F(MessageBoxTest, ShortageReportGoesThroughAMessageBox) {
  const auto recorder = messageBoxHooks().messageBox;
  installMessageBoxHooks();
  EXPECT_EQ(messageBoxHooks().messageBox, &WinMessageBox);  // the window system's box is plugged in
  // Installing replaced the recorder. Without this line the report would open a real box.
  messageBoxHooks().messageBox = recorder;
  reportOutOfMemory();
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(shown.title, "Out of memory");
  // The title has an entry in kTexts; this key has none and so appears itself.
  EXPECT_EQ(shown.text, "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN");
  EXPECT_EQ(shown.style, kMessageError);
}

}  // namespace
