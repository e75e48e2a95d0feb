// The colour chooser and the colour views as the user works them: channel sliders in RGB and
// HSB, the user colours kept with OK and Cancel alike, colour fields that follow a variable and
// pick through the chooser.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/slider_view.h"
#include "picture/color_models.h"
#include "picture_window_program.h"
#include "window/color_chooser.h"
#include "window/color_views.h"

namespace picwintest {
namespace {

struct ColorChooserTest : ProgramTest {
  ColorChooser* chooser() { return rec().colorChooser; }
  // Runs the chooser on the colour with the steps, each taken when the dialog waits for input
  // again (so that a step sees what the one before did); the last ends it. Its result.
  int32_t runWith(ColorValue color, std::vector<std::function<void()>> steps) {
    chooser()->setColor(color);
    for (std::function<void()>& step : steps) drv.whenIdle(std::move(step));
    const int32_t result = chooser()->choose();
    drv.runSteps();
    return result;
  }
  HWND dialog() { return chooser()->window(); }
  std::string text(ULONG id) { return drv.text(WinWindowFromID(dialog(), id)); }
  void clickButton(ULONG id) {
    const HWND b = WinWindowFromID(dialog(), id);
    SWP swp{};
    WinQueryWindowPos(b, &swp);
    drv.click(b, swp.cx / 2, swp.cy / 2);
  }
  // The colour of the upper band of a slider at a column, 0x00RRGGBB.
  ULONG bandAt(ChannelSlider* s, LONG x) {
    return drv.pixelIn(s->window(), x + 1, s->windowHeight() - 4) & 0xFFFFFF;
  }
};

TEST_F(ColorChooserTest, RgbAndHsbShowTheSameColourAndOkChoosesIt) {
  ASSERT_NE(chooser(), nullptr);
  const ColorValue orange = makeColor(240, 120, 30);
  int32_t hue = 0, sat = 0, val = 0;
  rgbToHsvInt(240, 120, 30, &hue, &sat, &val);
  std::vector<LONG> rgb, hsb, back;
  auto values = [&](std::vector<LONG>& out) {
    for (int i = 0; i < 3; ++i) out.push_back(chooser()->slider(i)->value());
  };
  const int32_t result = runWith(orange, {[&] {
                                            values(rgb);
                                            EXPECT_EQ(text(1020), "Red: 240");
                                            EXPECT_TRUE(sameColor(chooser()->field(0)->color(), orange));
                                            clickButton(1024);  // HSB
                                          },
                                          [&] {
                                            values(hsb);
                                            char want[40];
                                            std::snprintf(want, sizeof want, "Hue: %3d\xC2\xB0", hue / 10);
                                            EXPECT_EQ(text(1020), want);
                                            std::snprintf(want, sizeof want, "Saturation: %3d", sat * 255 / 1000);
                                            EXPECT_EQ(text(1019), want);
                                            drv.saveScreenshot("color_chooser.png");
                                            clickButton(1011);  // RGB again
                                          },
                                          [&] {
                                            values(back);
                                            clickButton(1025);
                                          }});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rgb, (std::vector<LONG>{240, 120, 30}));
  EXPECT_EQ(hsb, (std::vector<LONG>{hue, sat, val}));
  EXPECT_EQ(back, rgb);
  EXPECT_TRUE(sameColor(chooser()->color(), orange));
  EXPECT_FALSE(chooser()->isOpen());
  EXPECT_EQ(rec().config->getLong("COLORPANEL_COLORMODE", 0), 2);
}

// Moving one slider changes the colour and redraws the others' gradients; the dragged slider
// keeps its value.
TEST_F(ColorChooserTest, ASliderChangesTheColourAndTheOtherGradients) {
  runWith(makeColor(0, 0, 0), {[&] {
                                 ChannelSlider* green = chooser()->slider(1);
                                 EXPECT_EQ(bandAt(green, green->raster().width - 3) & 0xFF0000, 0u);
                                 chooser()->slider(0)->setValue(200, 1);
                                 EXPECT_TRUE(sameColor(chooser()->field(0)->color(), makeColor(200, 0, 0)));
                                 EXPECT_EQ(chooser()->slider(0)->value(), 200);
                                 clickButton(1014);  // green plus: one step
                               },
                               [&] {
                                 ChannelSlider* green = chooser()->slider(1);
                                 EXPECT_EQ(green->value(), 1);
                                 // The green gradient starts from black: red is not its reference.
                                 EXPECT_EQ(bandAt(green, 5) >> 16, 0u);
                                 clickButton(1025);
                               }});
  EXPECT_TRUE(sameColor(chooser()->color(), makeColor(200, 1, 0)));
}

TEST_F(ColorChooserTest, HsbStepsAndTheHueSurvivesASaturationOfZero) {
  ASSERT_EQ(finish(), 0);
  writeConfig({{"COLORPANEL_COLORMODE", "1"}});
  ASSERT_EQ(start(), 0);
  runWith(makeColor(0, 0, 255), {[&] {
                                   EXPECT_EQ(chooser()->mode(), ColorChooser::kModeHsb);
                                   EXPECT_EQ(chooser()->slider(0)->value(), 2400);
                                   EXPECT_EQ(text(1019), "Saturation: 255");
                                   clickButton(1071);  // hue plus: one degree
                                 },
                                 [&] {
                                   EXPECT_EQ(chooser()->slider(0)->value(), 2410);
                                   clickButton(1012);  // saturation minus: 4 of 1000
                                 },
                                 [&] {
                                   ChannelSlider* sat = chooser()->slider(1);
                                   EXPECT_EQ(sat->value(), 996);
                                   sat->setValue(0, 1);
                                   EXPECT_TRUE(sameColor(chooser()->color(), makeColor(255, 255, 255)));
                                   EXPECT_EQ(chooser()->slider(0)->value(), 2410);
                                   // The saturation gradient still runs towards the kept hue.
                                   const ULONG end = bandAt(sat, sat->raster().width - 2);
                                   EXPECT_GT(end & 0xFF, (end >> 16) & 0xFF);
                                   clickButton(1022);
                                 }});
}

// User colours: button 1 takes one, button 2 stores the selected colour there; they are kept
// after Cancel as after OK.
TEST_F(ColorChooserTest, UserColoursAreTakenStoredAndKeptOnCancel) {
  const int32_t result = runWith(
      makeColor(10, 20, 30),
      {[&] {
         EXPECT_TRUE(sameColor(chooser()->field(1)->color(), makeColor(255, 255, 255)));
         EXPECT_TRUE(sameColor(chooser()->field(5)->color(), makeColor(0, 0, 255)));
         drv.queueMove(chooser()->field(8)->window(), 5, 5);
       },
       [&] {
         EXPECT_EQ(text(1066), "R:255 G:255 B:0");
         drv.queueMove(dialog(), 3, 3);
       },
       [&] {
         EXPECT_EQ(text(1066), "Custom Colors");
         drv.click(chooser()->field(8)->window(), 5, 5);
       },
       [&] {
         EXPECT_TRUE(sameColor(chooser()->field(0)->color(), makeColor(255, 255, 0)));
         EXPECT_EQ(chooser()->slider(1)->value(), 255);
         chooser()->setColor(makeColor(1, 2, 3));
         drv.click(chooser()->field(20)->window(), 5, 5, 2);
       },
       [&] {
         EXPECT_TRUE(sameColor(chooser()->field(20)->color(), makeColor(1, 2, 3)));
         // Button 1 on the selected colour changes nothing.
         drv.click(chooser()->field(0)->window(), 5, 5);
       },
       [&] {
         EXPECT_TRUE(sameColor(chooser()->color(), makeColor(1, 2, 3)));
         drv.key(VK_ESC);
       }});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rec().config->getRgb("COLORPANEL_COLORS_20", 0), makeColor(1, 2, 3));
  // The next run shows it, and so does the next start.
  runWith(0, {[&] {
    EXPECT_TRUE(sameColor(chooser()->field(20)->color(), makeColor(1, 2, 3)));
    clickButton(1022);
  }});
  ASSERT_EQ(finish(), 0);
  EXPECT_EQ(stored("COLORPANEL_COLORS_20"), "1 2 3");
  ASSERT_EQ(start(), 0);
}

TEST_F(ColorChooserTest, TheChooserDoesNotRunTwice) {
  int32_t inner = -1;
  runWith(0, {[&] {
    inner = chooser()->choose();
    clickButton(1022);
  }});
  EXPECT_EQ(inner, 0);
}

// A colour field follows its variable within a poll period; a click picks through the chooser,
// and Cancel leaves field and variable unchanged.
TEST_F(ColorChooserTest, AColourFieldFollowsItsVariableAndPicks) {
  ColorValue variable = makeColor(5, 6, 7);
  ColorField field(makeColor(0, 0, 0), rec().mainClient, 400, 300, 40, 30, 1, 1, 4711);
  field.setPickable(1);
  field.followColor(500, &variable);
  EXPECT_EQ(field.typeFlags(), 5);
  variable = makeColor(90, 80, 70);
  drv.pumpFor(600);
  EXPECT_TRUE(sameColor(field.color(), variable));
  EXPECT_EQ(drv.pixelIn(field.window(), 10, 10) & 0xFFFFFF, 0x5A5046u);
  // Cancel: nothing changes.
  drv.whenIdle([&] { drv.key(VK_ESC); });
  WinPostMsg(field.window(), WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
  WinPostMsg(field.window(), WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
  drv.runSteps();
  EXPECT_TRUE(sameColor(field.color(), makeColor(90, 80, 70)));
  EXPECT_TRUE(sameColor(variable, makeColor(90, 80, 70)));
  // OK with a user colour: field and variable take it.
  drv.whenIdle([&] {
    drv.click(chooser()->field(7)->window(), 5, 5);  // red
    clickButton(1025);
  });
  WinPostMsg(field.window(), WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
  WinPostMsg(field.window(), WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
  drv.runSteps();
  EXPECT_TRUE(sameColor(field.color(), makeColor(255, 0, 0)));
  EXPECT_TRUE(sameColor(variable, makeColor(255, 0, 0)));
  field.followColor(0, nullptr);
}

}  // namespace
}  // namespace picwintest
