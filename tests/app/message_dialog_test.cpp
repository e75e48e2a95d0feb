// The question box and the about box as the user meets them: which texts, buttons and check
// boxes show, the answers in the request, Esc, scrolling a long text, literal keys; the logo
// and texts of the about box.
#include <memory>
#include <string>

#include "app/about_dialog.h"
#include "app/bubble_help.h"
#include "app/message_dialog.h"
#include "app/view.h"
#include "framework_fixture.h"
#include "resources/dictionaries.h"
#include "resources/logo.h"

namespace fwtest {
namespace {

using MessageDialogTest = FrameworkTest;

// What the user sees of the box: each control's text, or "-" when it is hidden.
struct Seen {
  std::string title, text, longText, button1, button2, button3, check1, check2;
};

struct ShowCase {
  const char* name;
  MessageRequest request;
  Seen seen;
  USHORT press;      // the button the user presses (after ticking the shown boxes)
  int32_t result;    // then in the request
  int32_t check1;
  int32_t check2;
};

MessageRequest req(const char* text, const char* longText, const char* b1, const char* b2, const char* b3, int32_t c1,
                   const char* l1, int32_t c2, const char* l2) {
  return MessageRequest{"EX_DIALOG", text, longText, b1, b2, b3, -7, c1, l1, c2, l2};
}

class MessageShows : public FrameworkTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(MessageShows, TheRequestDecidesWhatShowsAndTheAnswerComesBackInIt) {
  const ShowCase& c = GetParam();
  MessageDialog dialog;
  MessageRequest r = c.request;
  Seen seen;
  drv.whenIdle([&] {
    HWND d = app.modalDialogWindow;
    ASSERT_NE(d, 0u);
    auto shown = [&](ULONG id) {
      HWND h = WinWindowFromID(d, id);
      return drv.visible(h) && drv.enabled(h) ? drv.text(h) : std::string("-");
    };
    seen = {titleText(d),         shown(MessageDialog::kText),    shown(MessageDialog::kLongText),
            shown(MessageDialog::kButton1), shown(MessageDialog::kButton2), shown(MessageDialog::kButton3),
            shown(MessageDialog::kCheck1),  shown(MessageDialog::kCheck2)};
    // The user ticks every box shown and presses the button.
    for (ULONG id : {MessageDialog::kCheck1, MessageDialog::kCheck2})
      if (drv.visible(WinWindowFromID(d, id))) clickItem(d, id);
    clickItem(d, c.press);
  });
  EXPECT_EQ(dialog.ask(&r), 0);
  EXPECT_EQ(seen.title, c.seen.title);
  EXPECT_EQ(seen.text, c.seen.text);
  EXPECT_EQ(seen.longText, c.seen.longText);
  EXPECT_EQ(seen.button1, c.seen.button1);
  EXPECT_EQ(seen.button2, c.seen.button2);
  EXPECT_EQ(seen.button3, c.seen.button3);
  EXPECT_EQ(seen.check1, c.seen.check1);
  EXPECT_EQ(seen.check2, c.seen.check2);
  EXPECT_EQ(r.result, c.result);
  EXPECT_EQ(r.check1, c.check1);
  EXPECT_EQ(r.check2, c.check2);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MessageShows,
    ::testing::Values(
        // One button: both boxes beside it. Keys the dictionary has are translated.
        ShowCase{"one", req("EX_TEXT", "", "EX_OK", "", "", 0, "EX_CHECK", 0, "Keep it"),
                 {"Example", "Example text", "-", "OK", "-", "-", "Choice", "Keep it"},
                 MessageDialog::kButton1, 1, 1, 1},
        // Two buttons: the first box shares its place with the second button, so only the
        // second box shows; the hidden one's state comes back as the caller gave it.
        ShowCase{"two", req("Plain words", nullptr, "EX_OK", "EX_CANCEL", "", 5, "EX_CHECK", 0, "For all"),
                 {"Example", "Plain words", "-", "OK", "Cancel", "-", "-", "For all"},
                 MessageDialog::kButton2, 2, 5, 1},
        ShowCase{"three", req("T", "", "Yes", "No", "Maybe", 1, "A", 1, "B"),
                 {"Example", "T", "-", "Yes", "No", "Maybe", "-", "-"}, MessageDialog::kButton3, 3, 1, 1},
        // A short text wins over a long one; without it the long one shows.
        ShowCase{"both", req("Short", "Long", "EX_OK", "", "", 0, "", 0, ""),
                 {"Example", "Short", "-", "OK", "-", "-", "-", "-"}, MessageDialog::kButton1, 1, 0, 0},
        ShowCase{"long", req("", "Long\ntext", "EX_OK", nullptr, nullptr, 0, nullptr, 0, nullptr),
                 {"Example", "-", "Long\ntext", "OK", "-", "-", "-", "-"}, MessageDialog::kButton1, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ShowCase>& i) { return std::string(i.param.name); });

TEST_F(MessageDialogTest, EscLeavesTheResultAndTheBoxesAsTheCallerGaveThem) {
  MessageDialog dialog;
  MessageRequest r{"A title that is no key", "Question?", "", "EX_OK", "EX_CANCEL", "", 0, 0, "", 0, "Repeat"};
  std::string title;
  drv.whenIdle([&] {
    HWND d = app.modalDialogWindow;
    title = titleText(d);
    clickItem(d, MessageDialog::kCheck2);  // ticked, then Esc
    drv.key(VK_ESC);
  });
  drv.whenIdle([&] { drv.pumpFor(150); });
  EXPECT_EQ(dialog.ask(&r), 1);
  EXPECT_EQ(title, "A title that is no key");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.check2, 0);
  // With Esc closing off, Esc still ends the box without an answer.
  app.settings.closePanelsByEsc = 0;
  r.result = 9;
  drv.whenIdle([&] { drv.key(VK_ESC); });
  EXPECT_EQ(dialog.ask(&r), 1);
  EXPECT_EQ(r.result, 9);
}

TEST_F(MessageDialogTest, EnterPressesTheFirstButtonAndNullKeysBecomeEmpty) {
  MessageDialog dialog;
  MessageRequest r{};
  // Keys from a frame that is gone after the call: nothing of them may be used later.
  auto keys = std::make_unique<std::string[]>(2);
  keys[0] = "Gone soon";
  keys[1] = "EX_OK";
  r.text = keys[0].c_str();
  r.button1 = keys[1].c_str();
  drv.whenIdle([&] { drv.key(VK_ENTER); });
  EXPECT_EQ(dialog.ask(&r), 0);
  EXPECT_EQ(r.result, 1);
  ASSERT_NE(r.title, nullptr);
  EXPECT_STREQ(r.title, "");
  EXPECT_STREQ(r.check2Label, "");
  keys.reset();
  MessageRequest again{};
  again.longText = "Second";
  again.button1 = "Fine";
  std::string text, title;
  drv.whenIdle([&] {
    HWND d = app.modalDialogWindow;
    text = drv.text(WinWindowFromID(d, MessageDialog::kLongText));
    title = titleText(d);
    EXPECT_FALSE(drv.visible(WinWindowFromID(d, MessageDialog::kText)));
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(dialog.ask(&again), 0);
  EXPECT_EQ(text, "Second");
  EXPECT_EQ(title, "Virelmanta");
}

// The focus starts on the default button, whatever text the box shows above it, so that the
// keyboard answers at once: Enter, the arrows along the buttons, Tab to a box and Space.
TEST_F(MessageDialogTest, TheFocusStartsOnTheDefaultButtonAndTheKeysAnswer) {
  struct KeyCase {
    const char* name;
    MessageRequest request;
    std::vector<USHORT> keys;  // then Enter
    int32_t result, check1, check2;
  };
  const std::string question = "Changes in picture\n/p/photo.jpg\nunsaved. Save now?";
  const KeyCase cases[] = {
      {"closing question", {"EX_DIALOG", "", question.c_str(), "Save", "Do not save", "", 0, 0, "", 0, "Repeat"},
       {VK_RIGHT}, 2, 0, 0},
      {"three buttons", {"EX_DIALOG", "Keep, throw away or go back?", "", "Keep", "Throw away", "Back", 0, 0, "", 0, ""},
       {VK_RIGHT, VK_RIGHT}, 3, 0, 0},
      {"arrows wrap", {"EX_DIALOG", "", question.c_str(), "Save", "Do not save", "", 0, 0, "", 0, ""},
       {VK_LEFT, VK_LEFT, VK_LEFT}, 2, 0, 0},
      {"notice", {"EX_DIALOG", "", "A notice", "OK", "", "", 0, 0, "Do not show this notice again", 0, ""},
       {VK_TAB, VK_SPACE}, 1, 1, 0},
      {"just Enter", {"EX_DIALOG", "", question.c_str(), "Save", "Do not save", "", 0, 0, "", 0, "Repeat"},
       {}, 1, 0, 0},
  };
  for (const KeyCase& c : cases) {
    MessageDialog dialog;
    MessageRequest r = c.request;
    std::string focus;
    drv.whenIdle([&] {
      focus = drv.text(drv.focus());
      for (USHORT vk : c.keys) drv.key(vk, vk == VK_SPACE ? ' ' : 0);
      drv.key(VK_ENTER);
    });
    EXPECT_EQ(dialog.ask(&r), 0) << c.name;
    EXPECT_EQ(focus, r.button1) << c.name;
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_EQ(r.check1, c.check1) << c.name;
    EXPECT_EQ(r.check2, c.check2) << c.name;
  }
}

TEST_F(MessageDialogTest, ALongTextScrolls) {
  MessageDialog dialog;
  std::string longText;
  for (int i = 1; i <= 60; ++i) longText += "Line " + std::to_string(i) + " of a long notice\n";
  MessageRequest r{"EX_DIALOG", "", longText.c_str(), "EX_OK", "", "", 0, 0, "Do not show this notice again", 0, ""};
  LONG before = -1, after = -1;
  HWND bar = 0;
  drv.whenIdle([&] {
    HWND mle = WinWindowFromID(app.modalDialogWindow, MessageDialog::kLongText);
    bar = WinWindowFromID(mle, 0xFFF1);
    ASSERT_NE(bar, 0u);
    before = SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0));
    SWP swp{};
    WinQueryWindowPos(bar, &swp);
    for (int i = 0; i < 5; ++i) drv.click(bar, swp.cx / 2, 4);  // the down arrow
  });
  // The clicks are the dialog loop's to take: the next step sees their effect.
  drv.whenIdle([&] {
    after = SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0));
    drv.saveScreenshot("message_dialog_notice.png");
    clickItem(app.modalDialogWindow, MessageDialog::kCheck1);
  });
  drv.whenIdle([&] { clickItem(app.modalDialogWindow, MessageDialog::kButton1); });
  EXPECT_EQ(dialog.ask(&r), 0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 5);
  EXPECT_EQ(r.check1, 1);
}

TEST_F(MessageDialogTest, SentencesAsKeysRegisterNoBubbleHelp) {
  auto bubble = std::make_unique<BubbleHelp>();
  app.bubbleHelp = bubble.get();
  MessageDialog dialog;
  const std::string sentence = "Changes in picture\n" + std::string(400, 'p') + "/photo.jpg\nunsaved. Save now?";
  // Even a key with a help text of its own gets none here.
  MessageRequest r{"EX_DIALOG", "", sentence.c_str(), "EX_OK", "EX_CANCEL", "", 0, 0, "", 0, "EX_CHECK"};
  int registered = -1;
  drv.whenIdle([&] {
    registered = bubble->registrationCount();
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(dialog.ask(&r), 0);
  EXPECT_EQ(registered, 0);
  app.bubbleHelp = nullptr;
}

TEST_F(MessageDialogTest, ScreenshotWithThreeButtons) {
  MessageDialog dialog;
  MessageRequest r{"EX_DIALOG", "Keep the changes of the picture, throw them away, or go back to it?", "",
                   "Keep", "Throw away", "Back", 0, 0, "", 0, ""};
  drv.whenIdle([&] {
    drv.saveScreenshot("message_dialog_three_buttons.png");
    drv.key(VK_ENTER);
  });
  EXPECT_EQ(dialog.ask(&r), 0);
}

// ---- The about box ----

TEST_F(MessageDialogTest, TheAboutBoxShowsTheLogoAndTheProgramsTexts) {
  for (const DictionaryPair* table : {englishDictionary, germanDictionary}) {
    useDictionary(table);
    AboutDialog about;
    std::string title, copyright, version, info, ok;
    SWP logo{};
    ULONG pixel = 0, expected = 0;
    int views = -1;
    drv.whenIdle([&] {
      HWND d = app.modalDialogWindow;
      title = titleText(d);
      copyright = itemText(d, AboutDialog::kCopyright);
      version = itemText(d, AboutDialog::kVersion);
      info = itemText(d, AboutDialog::kInfoText);
      ok = itemText(d, AboutDialog::kOk);
      HWND view = WinWindowFromID(d, AboutDialog::kLogoView);
      WinQueryWindowPos(view, &logo);
      views = app.views.count();
      // A pixel of the logo, one in from the border, as built in (blue, green, red); its key
      // colours show the dialog's background.
      const uint8_t* px = builtInLogo() + 40 * kLogoBytesPerRow + 120 * 3;
      expected = isLogoKeyColor(px) ? static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)) & 0xFFFFFF
                                    : (static_cast<ULONG>(px[2]) << 16) | (px[1] << 8) | px[0];
      pixel = drv.pixelIn(view, 121, 41) & 0xFFFFFF;
      if (table == englishDictionary) drv.saveScreenshot("about_box.png");
      clickItem(d, AboutDialog::kOk);
    });
    about.show();
    const DictionaryPair* t = table;
    auto text = [t](const char* key) {
      for (const DictionaryPair* p = t; p->key; ++p)
        if (std::string(p->key) == key) return std::string(p->text);
      return std::string("<missing>");
    };
    EXPECT_EQ(title, text("INFO_DIALOG"));
    EXPECT_EQ(copyright, text("ID_COPYRIGHT"));
    EXPECT_EQ(version, text("ID_VERSION"));
    EXPECT_EQ(info, text("ID_INFOTEXT"));
    EXPECT_EQ(ok, text("ID_OK"));
    EXPECT_NE(title.find("Virelmanta"), std::string::npos);
    EXPECT_EQ(logo.cx, kLogoWidth + 2);
    EXPECT_EQ(logo.cy, kLogoHeight + 2);
    EXPECT_EQ(pixel, expected);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(app.views.count(), 0);  // the logo view goes with the box
  }
}

}  // namespace
}  // namespace fwtest
