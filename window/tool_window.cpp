/*
 * Runs the tool palette of a painting program on the OS/2 Presentation Manager: tool buttons, a
 * colour swatch, and groups for view, channels, gamma and mask. Window messages enter through
 * static procedures, which find the object by one global pointer and pass them to its handlers.
 * The handlers change the shared settings block or the current picture window, then set the
 * controls and menu checks to match. Two repeating timers bring the display up to date with
 * changes made elsewhere, and a short third one hands activation back to the picture. The
 * constructor must create the buttons before it selects a tool, and the destructor takes things
 * down while the window still exists.
 */
#include "window/tool_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/command_ids.h"
#include "app/slider_view.h"
#include "app/tool_dialog.h"
#include "base/key_value_store.h"
#include "base/utf8.h"
#include "files/file_driver.h"
#include "files/map_dialog.h"
#include "ops/rotate_dialog.h"
#include "picture/blit.h"
#include "window/brush_dialog.h"
#include "window/color_views.h"
#include "window/flood_fill_dialog.h"
#include "window/font_panel.h"
#include "window/lasso.h"
#include "window/lasso_dialog.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/picture_window_pixels.h"
#include "window/stamp_dialog.h"
#include "window/undo_history.h"

namespace {

// The one tool window; its procedures find it here.
ToolWindow* gInstance = nullptr;

// Pairs a control id with a text key and ends at the entry with a null key. The constructor hands
// the table to setTemplate together with the window.
const ControlKeyEntry kKeys[] = {
    {1000, ""},
    {5001, "MD_RADIO_B"},
    {5002, "MD_RADIO_M"},
    {5003, "MD_RADIO_BM"},
    {5006, "MD_RADIO_MODIFY_B"},
    {5007, "MD_RADIO_MODIFY_M"},
    {5009, "MD_SWITCH_MASK"},
    {5004, "MD_GROUP_SHOW"},
    {5005, "MD_GROUP_WORK"},
    {5008, "MD_GROUP_MASK"},
    {5010, "MD_MASKCOLORVIEW"},
    {1001, "MD_GRP_KEEPHSV"},
    {1002, "MD_PUSH_H"},
    {1005, "MD_PUSH_S"},
    {1006, "MD_PUSH_V"},
    {1077, "GAMMA_GROUP"},
    {1069, "GAMMA_MINUS"},
    {1009, "GAMMA_PLUS"},
    {1008, "GAMMA_SLIDER"},
    {1079, "GAMMA_1"},
    {1078, "GAMMA_APPLY"},
    {9001, "TOOL_DOUBLECOLORVIEW"},
    {1003, "ZOOMSPIN_2"},
    {1004, "ZOOM100_2"},
    {0, nullptr}};

// The tools in table order: place in the three-column layout, icon, help key, tool.
const ToolWindow::ToolButton kTools[ToolWindow::kToolCount] = {
    {1, "#1001", "HLP_#1001", TOOL_BRUSH_STAMP, 0, nullptr},
    {2, "#1002", "HLP_#1002", TOOL_COLOR_BRUSH, 0, nullptr},
    {4, "#1013", "HLP_#1013", TOOL_STAMP_LINE, 0, nullptr},
    {5, "#1010", "HLP_#1010", TOOL_COLOR_LINE, 0, nullptr},
    {0, "#1008", "HLP_#1008", TOOL_FREE_STAMP, 0, nullptr},
    {3, "#1014", "HLP_#1014", TOOL_FREE_STAMP_LINE, 0, nullptr},
    {7, "#1003", "HLP_#1003", TOOL_TEXT_STAMP, 0, nullptr},
    {8, "#1004", "HLP_#1004", TOOL_COLOR_TEXT, 0, nullptr},
    {9, "#1006", "HLP_#1006", TOOL_FREE_LASSO, 0, nullptr},
    {12, "#1012", "HLP_#1012", TOOL_LASSO_MOVER, 0, nullptr},
    {10, "#1007", "HLP_#1007", TOOL_RECT_LASSO, 0, nullptr},
    {11, "#1011", "HLP_#1011", TOOL_CIRCLE_LASSO, 0, nullptr},
    {13, "#1005", "HLP_#1005", TOOL_ZOOM, 0, nullptr},
    {6, "#1009", "HLP_#1009", TOOL_FLOOD_FILL, 0, nullptr},
    {14, "#1015", "HLP_#1015", TOOL_ROTATION_LINE, 0, nullptr},
    {15, "#1016", "HLP_#1016", TOOL_LINK, 0, nullptr},
};

// onTimer stops a timer as soon as it fires, then starts the zoom and enable timers again.
// TIMER_ACTIVATE is not restarted there, so it fires once per request.
enum : ULONG {
  TIMER_ZOOM = 2,
  TIMER_ACTIVATE = 4,
  TIMER_ENABLE = 5,
};
// Periods are in milliseconds: the zoom display is compared every 20 seconds and the controls
// every 5 seconds, while activation goes back after 30 milliseconds.
constexpr ULONG kZoomPeriod = 20000;
constexpr ULONG kEnablePeriod = 5000;
constexpr ULONG kActivateDelay = 30;

// A tool button's window id is its tool id and arrives in the same WM_COMMAND as these. onCommand
// tests the tool range first, so no id here may fall between TOOL_BRUSH_STAMP and TOOL_LINK.
enum : ULONG {
  ID_KEEP_H = 1002,
  ID_ZOOM_SPIN = 1003,
  ID_ZOOM_100 = 1004,
  ID_KEEP_S = 1005,
  ID_KEEP_V = 1006,
  ID_GAMMA_PLACE = 1007,
  ID_GAMMA_SLIDER = 1008,
  ID_GAMMA_PLUS = 1009,
  ID_GAMMA_MINUS = 1069,
  ID_GAMMA_GROUP = 1077,
  ID_GAMMA_APPLY = 1078,
  ID_GAMMA_ONE = 1079,
  ID_SHOW_PICTURE = 5001,
  ID_SHOW_MASK = 5002,
  ID_SHOW_BOTH = 5003,
  ID_SHOW_GROUP = 5004,
  ID_MODIFY_GROUP = 5005,
  ID_MODIFY_PICTURE = 5006,
  ID_MODIFY_MASK = 5007,
  ID_MASK_GROUP = 5008,
  ID_RESPECT = 5009,
  ID_MASK_FIELD = 5010,
  ID_MASK_PLACE = 5011,
  ID_SWATCH = 9001,
};

// How a control of a group moves and grows when the group grows by d in width.
struct GroupControl {
  ULONG id;
  // Three thirds or two halves make up the whole growth. Controls side by side share it: each
  // one's offset must equal the growth given to those on its left, or they overlap or leave gaps.
  int offsetThirds, offsetHalves;  // x offset: d * thirds / 3 + d * halves / 2
  int growthThirds, growthHalves;
};
// Unused places at the end have id 0, which ends the loop in stackGroups.
struct Group {
  ULONG box;
  GroupControl controls[6];
};
// In stacking order, upwards from the swatch.
const Group kGroups[4] = {
    {ID_SHOW_GROUP,
     {{ID_SHOW_PICTURE, 0, 0, 0, 1}, {ID_SHOW_MASK, 0, 1, 0, 1}, {ID_ZOOM_100, 0, 0, 3, 0}, {ID_ZOOM_SPIN, 0, 0, 3, 0}}},
    {ID_MODIFY_GROUP,
     {{ID_KEEP_H, 0, 0, 1, 0},
      {ID_KEEP_S, 1, 0, 1, 0},
      {ID_KEEP_V, 2, 0, 1, 0},
      {ID_MODIFY_PICTURE, 0, 0, 0, 1},
      {ID_MODIFY_MASK, 0, 1, 0, 1}}},
    {ID_GAMMA_GROUP,
     {{ID_GAMMA_MINUS, 0, 0, 0, 0},
      {ID_GAMMA_PLACE, 0, 0, 3, 0},
      {ID_GAMMA_ONE, 0, 0, 0, 0},
      {ID_GAMMA_APPLY, 0, 0, 3, 0},
      {ID_GAMMA_PLUS, 3, 0, 0, 0}}},
    {ID_MASK_GROUP, {{ID_MASK_PLACE, 0, 0, 3, 0}, {ID_RESPECT, 0, 0, 3, 0}}},
};

// These are the items that enableForPicture sets. A new check added there belongs here too, or it
// stays set when the window's picture stops being paintable.
const ULONG kPictureMenuChecks[] = {IDM_SHOWPIC, IDM_SHOWMASK, IDM_SHOW_PICANDMASK, IDM_USEMASK,
                                    IDM_MASKUSEMASK, IDM_EDIT_PIC, IDM_EDIT_MASK};

ApplicationRecord& app() { return applicationRecord(); }
HAB anchor() { return app().anchorBlock; }

// Accepts null, so callers can pass the current picture without testing it first.
bool paintableKind(const PictureWindow* w) {
  return w && (w->kind == PIC_KIND_GRAY8 || w->kind == PIC_KIND_COLOR24);
}

// The TRUE in the first parameter makes the menu search its submenus for the item. A null frame or
// a frame without a menu is passed over.
void checkMenuItem(HWND frame, ULONG id, bool on) {
  HWND menu = frame ? WinWindowFromID(frame, FID_MENU) : 0;
  if (menu)
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(static_cast<USHORT>(id), TRUE),
               MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

void enable(HWND dialog, ULONG id, bool on) { WinEnableWindow(WinWindowFromID(dialog, id), on ? TRUE : FALSE); }

// Changes only how the button looks, pressed or not; it sends no click, so calling it from a
// command handler starts no further command.
void hilite(HWND dialog, ULONG id, bool on) {
  WinSendDlgItemMsg(dialog, id, BM_SETHILITE, MPFROMSHORT(on ? 1 : 0), 0);
}

// Positions are relative to the dialog with the origin at the bottom left. The structure starts
// zeroed, so a failed query gives zeros and not random values.
SWP positionOf(HWND dialog, ULONG id) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
  return swp;
}

}  // namespace

// ---- Construction ----

ToolWindow::ToolWindow() {
  // Set before WinLoadDlg, which already sends messages to windowProc; while the pointer is null
  // these go to the default dialog procedure.
  gInstance = this;
  ApplicationRecord& a = app();
  // Each button needs a writable record, because createButtons stores its window and its former
  // procedure there; the table itself stays constant.
  for (int32_t i = 0; i < kToolCount; ++i) buttons_[i] = kTools[i];
  const HWND w = a.mainFrame ? WinLoadDlg(a.mainFrame, a.mainFrame, windowProc, 0, kTemplateId, nullptr) : 0;
  setTemplate(kTemplateId, w, kKeys);
  // Without a window a current tool is still recorded. The later methods test the window or the
  // control before they use it, so the object stays usable.
  if (!w) {
    selectTool(TOOL_COLOR_BRUSH);
    return;
  }
  applyPanelFont();
  // Low screens take three columns of buttons, so that the window needs fewer rows.
  columns_ = a.screenHeight > 0 && a.screenHeight < 800 ? 3 : 2;
  width_ = columns_ * kButtonWidth + 2;
  createButtons();
  // The division rounds up to whole rows: sixteen tools need 8 rows in two columns, (16 + 1) / 2,
  // but 6 rows in three, (16 + 2) / 3. That adds 328 or 246 pels to the frame's minimum height.
  a.minFrameHeight += 41 * ((kToolCount + columns_ - 1) / columns_);
  createSwatch();
  a.minFrameHeight += 40;
  // Five characters hold texts such as 1:999 and 1:64k from formatZoom.
  WinSendDlgItemMsg(w, ID_ZOOM_SPIN, SPBM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
  updateZoomDisplay();
  WinStartTimer(anchor(), w, TIMER_ZOOM, kZoomPeriod);
  stackGroups();
  WinStartTimer(anchor(), w, TIMER_ENABLE, kEnablePeriod);
  // Comes after createButtons, so that the button exists and can be lit.
  selectTool(TOOL_COLOR_BRUSH);
  // The brush panel goes into the host, which stays hidden until a tool is chosen: the main
  // window opens active and uncovered.
  if (a.brushDialog && a.settings.toolDialogHost) a.settings.toolDialogHost->show(a.brushDialog, 0);
  setTexts();
  registerBubbleHelp(0, a.mainFrame);
  enableControls();
  // With 0 no channel is toggled: the call brings buttons and menu checks in line with the stored
  // settings, and frees hue if all three channels were kept.
  setKeepHsv(0);
  updateZoomDisplay();
  // Until this is set, updateZoomDisplay returns at once and onControl ignores the zoom arrows.
  initialised_ = 1;
}

// The swatch goes here rather than on a close message, which the window ignores: it stays for
// the whole run.
ToolWindow::~ToolWindow() {
  const HWND w = window_;
  if (w) {
    WinStopTimer(anchor(), w, TIMER_ENABLE);
    WinStopTimer(anchor(), w, TIMER_ZOOM);
    WinStopTimer(anchor(), w, TIMER_ACTIVATE);
  }
  // The three views were built inside the window, so they go before WinDestroyWindow takes their
  // parent away.
  delete maskColorField_;
  maskColorField_ = nullptr;
  delete swatch_;
  swatch_ = nullptr;
  delete gammaSlider_;
  gammaSlider_ = nullptr;
  BubbleHelp* bubble = app().bubbleHelp;
  for (ToolButton& b : buttons_) {
    if (!b.window) continue;
    if (bubble) bubble->unRegisterWin(b.window);
    // The button gets its own class procedure back before it is destroyed. Otherwise its last
    // messages would reach buttonProc with gInstance null and go to WinDefWindowProc, past the
    // button class's own cleanup.
    if (b.oldProc) WinSubclassWindow(b.window, b.oldProc);
    b.window = 0;
  }
  unregisterBubbleHelp(0);
  // WinDestroyWindow still sends messages to windowProc; with the pointer cleared they go to the
  // default procedure and not into an object half taken down.
  gInstance = nullptr;
  window_ = 0;
  if (w) WinDestroyWindow(w);
}

void ToolWindow::createButtons() {
  BubbleHelp* bubble = app().bubbleHelp;
  const ULONG style = WS_VISIBLE | BS_PUSHBUTTON | BS_ICON | BS_NOPOINTERFOCUS | BS_NOCURSORSELECT;
  for (ToolButton& b : buttons_) {
    // The tool id becomes the window id, so a click arrives in onCommand as that tool. The size is
    // final here, while the position is left to placeButtons.
    b.window = WinCreateWindow(window_, WC_BUTTON, b.iconName, style, 0, 0, kButtonWidth, kButtonHeight, window_,
                               HWND_BOTTOM, static_cast<ULONG>(b.toolId), nullptr, nullptr);
    if (!b.window) continue;
    if (bubble) bubble->registerWindow(b.window, app().mainFrame, b.helpKey, kBubbleDefaultFlags);
    // The former procedure must be kept: buttonProc passes ordinary messages to it, and without it
    // the button would neither paint nor click.
    b.oldProc = WinSubclassWindow(b.window, buttonProc);
  }
  SWP swp{};
  // Places the buttons for the present height; later changes of size come through
  // onAdjustWindowPos.
  if (WinQueryWindowPos(window_, &swp)) placeButtons(swp.cy);
}

void ToolWindow::createSwatch() {
  SettingsBlock& s = app().settings;
  const LONG cx = columns_ * kButtonWidth - 1;
  swatch_ = new (std::nothrow)
      ColorSwatch(s.foreColor, s.backColor, window_, POINTL{1, 1}, SIZEL{cx - 2, kButtonHeight - 2}, 1, 1, ID_SWATCH);
  // If memory runs out, the window goes on without a swatch; the destructor's delete accepts the
  // null pointer.
  if (!swatch_) return;
  swatch_->setBorderColours(CLR_WHITE, CLR_DARKGRAY, CLR_DARKGRAY, CLR_WHITE);
  swatch_->show();
  // Passes the addresses of the two colours in the settings block, not their values.
  swatch_->followColors(1000, &s.foreColor, &s.backColor);
  swatch_->setPickable(1, 1);
  swatch_->setSwappable(1);
}

// The groups keep their heights and stack upwards above the swatch, as wide as it; their
// controls move with them and widen by shares of the growth.
void ToolWindow::stackGroups() {
  ApplicationRecord& a = app();
  const LONG groupWidth = columns_ * kButtonWidth - 1;
  // The bottom edge of the next group. It starts above the swatch and rises by each group's height
  // plus a gap of 2 pels.
  LONG edge = 1 + kButtonHeight + 2;
  for (const Group& g : kGroups) {
    // Read before the box moves, because the shifts dx and dy and the growth d for its controls
    // are measured from the old place. A box wider than the column gives a negative d, and its
    // controls shrink.
    const SWP box = positionOf(window_, g.box);
    const LONG d = groupWidth - box.cx, dx = 1 - box.x, dy = edge - box.y;
    WinSetWindowPos(WinWindowFromID(window_, g.box), 0, 1, edge, groupWidth, box.cy, SWP_MOVE | SWP_SIZE);
    for (const GroupControl& c : g.controls) {
      if (!c.id) break;
      const SWP p = positionOf(window_, c.id);
      // Multiplies before dividing, so the rounding loss stays below one pel per term. With d = 31
      // the three keep buttons move by 0, 10 and 20 and each grows by 10.
      const LONG x = p.x + dx + d * c.offsetThirds / 3 + d * c.offsetHalves / 2;
      const LONG cx = p.cx + d * c.growthThirds / 3 + d * c.growthHalves / 2;
      WinSetWindowPos(WinWindowFromID(window_, c.id), 0, x, p.y + dy, cx, p.cy, SWP_MOVE | SWP_SIZE);
    }
    a.minFrameHeight += box.cy + 3;
    edge += box.cy + 2;
    if (g.box == ID_GAMMA_GROUP) {
      // Created only now, when its placeholder has its final place and width. By gammaOfPosition
      // the positions 3, 30 and 119 are gamma 0.1, 1.0 and 9.9, matching the limits in
      // valueChanged.
      gammaSlider_ = new (std::nothrow) SliderView(3, 119, 30, 0, window_, ID_GAMMA_PLACE, ID_GAMMA_SLIDER);
      if (gammaSlider_) {
        gammaSlider_->attachMinusButton(window_, ID_GAMMA_MINUS);
        gammaSlider_->attachPlusButton(window_, ID_GAMMA_PLUS);
        // Through this the slider calls back into valueChanged when it moves and into formatValue
        // for the text shown in the group's title.
        gammaSlider_->setListener(static_cast<ValueFormatter*>(this));
        gammaSlider_->attachValueText(window_, ID_GAMMA_GROUP);
        gammaSlider_->setNotifyOnRelease(1);
        gammaSlider_->setReturnsFocus(1);
        gammaSlider_->redraw();
      }
    }
    if (g.box == ID_MASK_GROUP) {
      maskColorField_ = new (std::nothrow) ColorField(a.settings.maskColor, window_, ID_MASK_PLACE, ID_MASK_FIELD);
      if (maskColorField_) {
        // Starts with the default mask colour and no picking; enableForPicture gives it the
        // picture's own colour and allows picking.
        maskColorField_->setPickable(0);
        maskColorField_->setButton1Listener(this);
        maskColorField_->setReturnsFocus(1);
      }
    }
  }
}

// Returns 0 for an unknown tool and also for a button that could not be created.
HWND ToolWindow::buttonWindow(int32_t toolId) const {
  for (const ToolButton& b : buttons_)
    if (b.toolId == toolId) return b.window;
  return 0;
}

ToolWindow::ToolButton* ToolWindow::buttonOf(HWND window) {
  for (ToolButton& b : buttons_)
    if (b.window && b.window == window) return &b;
  return nullptr;
}

// ---- The procedures ----

MRESULT ToolWindow::windowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null before construction and during destruction; the default procedure then takes the message.
  ToolWindow* t = gInstance;
  if (!t) return WinDefDlgProc(window, msg, mp1, mp2);
  switch (msg) {
    case WM_ADJUSTWINDOWPOS: return t->onAdjustWindowPos(window, msg, mp1, mp2);
    case WM_ACTIVATE: return t->onActivate(window, mp1);
    case WM_INITDLG: return 0;
    // Not passed on, because the default dialog procedure answers WM_COMMAND by dismissing the
    // dialog.
    case WM_COMMAND: return t->onCommand(window, msg, mp1, mp2), MRESULT(0);
    case WM_CONTROL: return t->onControl(window, msg, mp1, mp2), MRESULT(0);
    case WM_TIMER: return t->onTimer(window, msg, mp1, mp2), MRESULT(0);
    case WM_CLOSE: return 0;
    default: return WinDefDlgProc(window, msg, mp1, mp2);
  }
}

MRESULT ToolWindow::buttonProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ToolWindow* t = gInstance;
  ToolButton* b = t ? t->buttonOf(window) : nullptr;
  // onButtonMessage uses the record and its former procedure without testing them, so both are
  // checked here.
  if (!b || !b->oldProc) return WinDefWindowProc(window, msg, mp1, mp2);
  return t->onButtonMessage(window, msg, mp1, mp2);
}

MRESULT ToolWindow::onButtonMessage(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ToolButton* b = buttonOf(window);
  const PFNWP old = b->oldProc;
  switch (msg) {
    // The panel opens first, then the button gets the message too, so that its own handling of the
    // press stays complete.
    case WM_BUTTON1DBLCLK: return showPanelOf(b->toolId, 1), old(window, msg, mp1, mp2);
    case DM_DRAGOVER:
    case DM_DROP: return onButtonDrag(*b, msg, mp1, mp2);
    default: return old(window, msg, mp1, mp2);
  }
}

// Pictures dropped on a free stamp button become the free stamp.
MRESULT ToolWindow::onButtonDrag(const ToolButton& b, ULONG msg, MPARAM mp1, MPARAM) {
  // While the pointer hovers, DROP_TEST only asks whether the files would do, and the answer sets
  // the pointer shape. The real work waits for DM_DROP. Other buttons refuse with DOR_NODROP.
  const bool stampButton = b.toolId == TOOL_FREE_STAMP || b.toolId == TOOL_FREE_STAMP_LINE;
  DRAGINFO* info = static_cast<DRAGINFO*>(PVOIDFROMMP(mp1));
  if (msg == DM_DRAGOVER) {
    if (stampButton && handleDroppedFiles(info, DROP_TEST) == 1) return MRFROM2SHORT(DOR_DROP, DO_COPY);
    return MRFROM2SHORT(DOR_NODROP, 0);
  }
  if (stampButton && handleDroppedFiles(info, DROP_STAMP) == 1) {
    const int32_t tool = b.toolId;
    if (StampDialog* panel = app().stampDialog) panel->show();
    selectTool(tool);
  }
  return 0;
}

// Activation is not moved from inside WM_ACTIVATE but by the timer shortly after. If the window
// loses activation first, the pending request is dropped, so the picture does not jump in front of
// whatever the user went to.
MRESULT ToolWindow::onActivate(HWND window, MPARAM mp1) {
  if (SHORT1FROMMP(mp1))
    WinStartTimer(anchor(), window, TIMER_ACTIVATE, kActivateDelay);
  else
    WinStopTimer(anchor(), window, TIMER_ACTIVATE);
  return 0;
}

// The buttons stand in rows 40 pels apart from the top, the first row's bottom 42 pels below
// the top edge; the groups stay where they are.
MRESULT ToolWindow::onAdjustWindowPos(HWND, ULONG, MPARAM mp1, MPARAM) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  // The height comes from the message, because the window does not have its new size yet. Without
  // SWP_SIZE the cy field means nothing and the buttons stay put.
  if (swp && (swp->fl & SWP_SIZE)) placeButtons(swp->cy);
  return 0;
}

void ToolWindow::placeButtons(LONG height) {
  for (int32_t i = 0; i < kToolCount; ++i) {
    const ToolButton& b = buttons_[i];
    if (!b.window) continue;
    // Two columns follow the table order, three columns the order field. Those fields must stay a
    // permutation starting at 0, or two buttons share one place. The free stamp is fifth in the
    // table but has order 0, so three columns put it top left.
    const int32_t place = columns_ == 3 ? b.order : i;
    const LONG x = (place % columns_) * kButtonWidth;
    // Counts down from the top, as y grows upwards. With 40-pel rows and a height of 400, place 5
    // in two columns is row 2, column 1, so y = 400 - 42 - 80 = 278.
    const LONG y = height - 42 - (place / columns_) * kButtonHeight;
    WinSetWindowPos(b.window, HWND_TOP, x, y, 0, 0, SWP_MOVE);
  }
}

// ---- Tools ----

void ToolWindow::selectTool(int32_t toolId) {
  if (toolId != currentTool_) {
    PictureWindow* w = app().settings.currentPicture;
    // Leaving the free lasso closes its outline, so no open one remains under another tool. This
    // reads currentTool_ and must come before that changes.
    if (currentTool_ == TOOL_FREE_LASSO && w && w->lasso) w->lasso->setClosed(1);
    for (const ToolButton& b : buttons_)
      if (b.window && b.toolId != toolId) WinSendMsg(b.window, BM_SETHILITE, MPFROMSHORT(0), 0);
  }
  // Outside the test for a change, so choosing the current tool again also lights its button.
  if (HWND b = buttonWindow(toolId)) WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(1), 0);
  currentTool_ = toolId;
}

void ToolWindow::showPanelOf(int32_t toolId, int doubleClick) {
  ApplicationRecord& a = app();
  switch (toolId) {
    case TOOL_BRUSH_STAMP:
    case TOOL_COLOR_BRUSH:
    case TOOL_COLOR_LINE:
    case TOOL_STAMP_LINE:
      if (a.brushDialog) a.brushDialog->activate();
      break;
    case TOOL_TEXT_STAMP:
    case TOOL_COLOR_TEXT:
      if (a.fontPanel) a.fontPanel->show();
      break;
    case TOOL_FREE_LASSO:
    case TOOL_RECT_LASSO:
    case TOOL_CIRCLE_LASSO:
    case TOOL_LASSO_MOVER:
      if (a.lassoDialog) a.lassoDialog->show();
      break;
    case TOOL_FREE_STAMP:
    case TOOL_FREE_STAMP_LINE:
      if (a.stampDialog) a.stampDialog->show();
      break;
    case TOOL_FLOOD_FILL:
      // A double click does not open this panel; a single click does, through onCommand.
      if (!doubleClick && a.floodFillDialog) a.floodFillDialog->show();
      break;
    case TOOL_ROTATION_LINE:
      if (a.rotateDialog) a.rotateDialog->show();
      break;
    case TOOL_LINK:
      if (a.mapDialog) a.mapDialog->refresh();
      break;
    default:
      break;
  }
}

// ---- Commands and controls ----

int ToolWindow::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  SettingsBlock& s = app().settings;
  PictureWindow* w = s.currentPicture;
  // Relies on the tool ids forming one unbroken range.
  if (id >= TOOL_BRUSH_STAMP && id <= TOOL_LINK) {
    selectTool(id);
    showPanelOf(id, 0);
  } else {
    switch (id) {
      // Toggles the bit first and then names it to setKeepHsv, which takes it back if that would
      // leave every channel kept.
      case ID_KEEP_H: s.keepHsv ^= KEEP_HUE; setKeepHsv(KEEP_HUE); break;
      case ID_KEEP_S: s.keepHsv ^= KEEP_SATURATION; setKeepHsv(KEEP_SATURATION); break;
      case ID_KEEP_V: s.keepHsv ^= KEEP_VALUE; setKeepHsv(KEEP_VALUE); break;
      case ID_ZOOM_100:
        if (w && w->zoom != 1.0) {
          std::snprintf(zoomText_, sizeof zoomText_, "1:1");
          showZoomText();
          // Records the zoom now in force, so the next updateZoomDisplay finds no difference and
          // leaves the text alone.
          shownZoom_ = PictureWindow::setZoom(w, 1.0, nullptr);
        }
        break;
      case ID_GAMMA_ONE: setGamma(1.0); break;
      case ID_GAMMA_APPLY: applyGamma(); break;
      case ID_SHOW_PICTURE:
      case ID_SHOW_MASK:
        if (w) {
          // Bit 1 shows the picture and bit 2 the mask. One of them must stay on: with only the
          // picture shown, a click on its button gives 1 ^ 1 = 0, and the mask is shown instead.
          int32_t flags = w->showFlags ^ (id == ID_SHOW_PICTURE ? 1 : 2);
          if (flags == 0) flags = id == ID_SHOW_PICTURE ? 2 : 1;
          PictureWindow::setViewMode(w, flags, -1, -1, -1);
          enableControls();
        }
        break;
      case ID_MODIFY_PICTURE:
      case ID_MODIFY_MASK:
        if (w) {
          // Both buttons do the same thing, switching between editing the picture and editing the
          // mask, so pressing the lit one also switches.
          PictureWindow::setViewMode(w, -1, w->editMask ? 0 : 1, -1, -1);
          enableControls();
        }
        break;
      default: break;
    }
  }
  // After each command the picture window gets activation back, so the keyboard works on the
  // picture again.
  WinStartTimer(anchor(), window, TIMER_ACTIVATE, kActivateDelay);
  return 1;
}

// The display gamma goes into the picture data, after an undo snapshot; without the snapshot
// nothing changes.
void ToolWindow::applyGamma() {
  PictureWindow* w = app().settings.currentPicture;
  if (!paintableKind(w)) return;
  // The undo history is created when first needed. If it or the snapshot fails, the method leaves
  // before the pixels are touched.
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  if (!w->undo || !w->undo->saveSnapshot(w, PART_PICTURE, 1)) return;
  applyPictureGamma(w);
  // The correction is now in the pixels, so the slider goes back to neutral, position 30.
  setGamma(1.0);
}

int ToolWindow::onControl(HWND window, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  // The spin field holds a single text, so its arrows have nothing to step through; their
  // notifications drive the zoom instead.
  if (id == ID_ZOOM_SPIN && initialised_ && (code == SPBN_UPARROW || code == SPBN_DOWNARROW)) zoomSpin(code);
  if (id == ID_RESPECT && code == BN_CLICKED) {
    PictureWindow* w = app().settings.currentPicture;
    if (w) {
      const bool checked = SHORT1FROMMR(WinSendDlgItemMsg(window, ID_RESPECT, BM_QUERYCHECK, 0, 0)) != 0;
      PictureWindow::setViewMode(w, -1, -1, checked ? 1 : 0, -1);
      // Sets the check box and menu items from the picture's state, so they show what setViewMode
      // really left there.
      enableControls();
    }
  }
  WinStartTimer(anchor(), window, TIMER_ACTIVATE, kActivateDelay);
  return 1;
}

// Zoom steps of the arrows: whole factors up to 64, unit fractions down to 1/64.
void ToolWindow::zoomSpin(USHORT code) {
  // The periodic refresh pauses while the zoom changes and starts a full new period afterwards.
  WinStopTimer(anchor(), window_, TIMER_ZOOM);
  PictureWindow* w = app().settings.currentPicture;
  if (w) {
    double z = w->zoom;
    const double old = z;
    shownZoom_ = z;
    if (code == SPBN_UPARROW && z < 64) {
      if (z < 1) {
        // The 0.001 keeps a reciprocal such as 2.9999 from being cut to 2. From 1/3, n is 3 and
        // the next step is 1/2; a fitted 0.4 gives n = 2 and goes to 1:1.
        const LONG n = static_cast<LONG>(1 / z + 0.001);
        z = n > 1 ? 1.0 / (n - 1) : 1.0;
      } else {
        z += 1;
      }
    } else if (code == SPBN_DOWNARROW && z > 1.0 / 64) {
      // A zoom of exactly 1 counts as a fraction on the way down, so it goes to 1/2 and not to 0.
      if (z <= 1) {
        const LONG n = static_cast<LONG>(1 / z + 0.001);
        z = 1.0 / (n + 1);
      } else {
        z -= 1;
      }
    }
    if (z != old) {
      // setZoom returns the zoom it settled on, which may differ from the one asked for; the text
      // shows the returned one and changes only if the zoom did.
      shownZoom_ = PictureWindow::setZoom(w, z, nullptr);
      if (shownZoom_ != old) {
        formatZoom(shownZoom_, zoomText_, sizeof zoomText_);
        showZoomText();
      }
    }
  }
  WinStartTimer(anchor(), window_, TIMER_ZOOM, kZoomPeriod);
}

void ToolWindow::onTimer(HWND window, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1);
  // Presentation Manager timers repeat until stopped. Stopping first and restarting after the work
  // makes the period count from the end of the work.
  WinStopTimer(anchor(), window, id);
  switch (id) {
    case TIMER_ZOOM:
      updateZoomDisplay();
      WinStartTimer(anchor(), window, TIMER_ZOOM, kZoomPeriod);
      break;
    case TIMER_ACTIVATE:
      // Brings the current picture's frame to the top and activates it; with no picture,
      // activation stays where it is.
      if (PictureWindow* w = app().settings.currentPicture)
        if (w->frameWindow) WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
      break;
    case TIMER_ENABLE:
      enableControls();
      WinStartTimer(anchor(), window, TIMER_ENABLE, kEnablePeriod);
      break;
    default: break;
  }
}

// The mask colour field has let the user pick a colour already.
void ToolWindow::onButton1(HWND window, ULONG, MPARAM, MPARAM) {
  PictureWindow* w = app().settings.currentPicture;
  if (!w || !maskColorField_ || window != maskColorField_->window()) return;
  const ColorValue c = maskColorField_->color();
  if (sameColor(c, w->maskColor)) return;
  // Only the lower 24 bits, the colour itself, are replaced: 0x05102030 with a picked 0x00FF0000
  // becomes 0x05FF0000.
  w->maskColor = (w->maskColor & 0xFF000000u) | (c & 0xFFFFFFu);
  // A repaint is needed only while the mask is visible.
  if ((w->showFlags & 2) && w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
}

// ---- Keep channels ----

void ToolWindow::setKeepHsv(int32_t bit) {
  SettingsBlock& s = app().settings;
  if (bit == 0) bit = KEEP_HUE;
  const int32_t all = KEEP_HUE | KEEP_SATURATION | KEEP_VALUE;
  // At least one channel must stay free to change. If saturation and value are kept and hue is
  // added, hue is cleared again and the click has no effect.
  if ((s.keepHsv & all) == all) s.keepHsv &= ~bit;
  if (window_) {
    // A set bit means the channel is kept, yet a lit button or checked menu item means it is free
    // to change, hence the negation.
    hilite(window_, ID_KEEP_H, !(s.keepHsv & KEEP_HUE));
    hilite(window_, ID_KEEP_S, !(s.keepHsv & KEEP_SATURATION));
    hilite(window_, ID_KEEP_V, !(s.keepHsv & KEEP_VALUE));
  }
  const HWND frame = app().mainFrame;
  checkMenuItem(frame, IDM_EDIT1_H, !(s.keepHsv & KEEP_HUE));
  checkMenuItem(frame, IDM_EDIT1_S, !(s.keepHsv & KEEP_SATURATION));
  checkMenuItem(frame, IDM_EDIT1_V, !(s.keepHsv & KEEP_VALUE));
}

// ---- Enabling ----

void ToolWindow::enableControls() {
  if (!window_) return;
  PictureWindow* w = app().settings.currentPicture;
  if (paintableKind(w))
    enableForPicture(w);
  else
    disableForNoPicture(w);
}

// Despite the name, w may be a picture window of a kind that cannot be painted. The picture
// buttons are then enabled and lit, while mask, channel and gamma controls are off.
void ToolWindow::disableForNoPicture(PictureWindow* w) {
  const HWND d = window_;
  for (ULONG id : {ID_SHOW_MASK, ID_SHOW_BOTH, ID_MODIFY_MASK, ID_RESPECT, ID_KEEP_H, ID_KEEP_S, ID_KEEP_V,
                   ID_GAMMA_PLUS, ID_GAMMA_MINUS, ID_GAMMA_APPLY, ID_GAMMA_ONE})
    enable(d, id, false);
  enable(d, ID_SHOW_PICTURE, w != nullptr);
  enable(d, ID_MODIFY_PICTURE, w != nullptr);
  hilite(d, ID_SHOW_PICTURE, w != nullptr);
  hilite(d, ID_MODIFY_PICTURE, w != nullptr);
  hilite(d, ID_SHOW_MASK, false);
  hilite(d, ID_MODIFY_MASK, false);
  if (maskColorField_) {
    maskColorField_->setColor(app().settings.maskColor);
    maskColorField_->setPickable(0);
    maskColorField_->hide();
  }
  hideGammaSlider();
  if (w)
    for (ULONG id : kPictureMenuChecks) checkMenuItem(w->frameWindow, id, false);
}

void ToolWindow::enableForPicture(PictureWindow* w) {
  const HWND d = window_;
  for (ULONG id : {ID_SHOW_PICTURE, ID_SHOW_MASK, ID_SHOW_BOTH, ID_MODIFY_PICTURE, ID_MODIFY_MASK, ID_RESPECT,
                   ID_GAMMA_PLUS, ID_GAMMA_MINUS, ID_GAMMA_APPLY, ID_GAMMA_ONE})
    enable(d, id, true);
  // Hue, saturation and value apply to colour pictures only, so the keep buttons are off for grey
  // ones and while the mask is being edited.
  const bool channels = w->kind == PIC_KIND_COLOR24 && !w->editMask;
  for (ULONG id : {ID_KEEP_H, ID_KEEP_S, ID_KEEP_V}) enable(d, id, channels);
  hilite(d, ID_SHOW_PICTURE, (w->showFlags & 1) != 0);
  hilite(d, ID_SHOW_MASK, (w->showFlags & 2) != 0);
  hilite(d, ID_MODIFY_PICTURE, !w->editMask);
  hilite(d, ID_MODIFY_MASK, w->editMask != 0);
  WinSendDlgItemMsg(d, ID_RESPECT, BM_SETCHECK, MPFROMSHORT(w->useMask ? 1 : 0), 0);
  if (maskColorField_) {
    maskColorField_->setColor(w->maskColor);
    maskColorField_->setPickable(1);
    maskColorField_->show();
  }
  showGammaSlider();
  const HWND frame = w->frameWindow;
  // The buttons show the two bits separately, the menu their combination: with showFlags 3 both
  // buttons are lit, but only the combined item is checked.
  checkMenuItem(frame, IDM_SHOWMASK, w->showFlags == 2);
  checkMenuItem(frame, IDM_SHOWPIC, w->showFlags == 1);
  checkMenuItem(frame, IDM_SHOW_PICANDMASK, w->showFlags == 3);
  checkMenuItem(frame, IDM_USEMASK, w->useMask != 0);
  checkMenuItem(frame, IDM_MASKUSEMASK, w->useMask != 0);
  checkMenuItem(frame, IDM_EDIT_PIC, !w->editMask);
  checkMenuItem(frame, IDM_EDIT_MASK, w->editMask != 0);
}

void ToolWindow::hideGammaSlider() {
  if (!gammaSlider_) return;
  gammaSlider_->hide();
  // Must follow hide: formatValue looks at the slider's visibility and then gives the plain title
  // without a number.
  gammaSlider_->updateValueText();
}

void ToolWindow::showGammaSlider() {
  if (!gammaSlider_) return;
  gammaSlider_->show();
  // Must follow show, so that the title includes the gamma value again.
  gammaSlider_->updateValueText();
}

// ---- Zoom and gamma ----

void ToolWindow::formatZoom(double zoom, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  // Written as a negation so that NaN gets the dashes too, along with zero and negative values.
  if (!(zoom > 0)) {
    std::snprintf(buffer, size, "-:-");
  } else if (zoom <= 1) {
    // 0.25 gives 1:4. 0.0004 gives 2500, shown as 1:2k.
    const long n = static_cast<long>(1 / zoom + 0.001);
    // A fitted zoom can fall below 1:999; thousands keep the text within the field's five.
    if (n < 1000)
      std::snprintf(buffer, size, "1:%ld", n);
    else
      std::snprintf(buffer, size, "1:%ldk", n / 1000);
  } else {
    // Fractions are cut off: a zoom of 2.5 reads 2:1.
    std::snprintf(buffer, size, "%ld:1", static_cast<long>(zoom));
  }
}

void ToolWindow::showZoomText() {
  if (!window_) return;
  // Callers write zoomText_ first. The list is sent again each time with one entry, and entry 0 is
  // then made current so that the field shows it.
  WinSendDlgItemMsg(window_, ID_ZOOM_SPIN, SPBM_SETARRAY, MPFROMP(zoomTextArray_), MPFROMLONG(1));
  WinSendDlgItemMsg(window_, ID_ZOOM_SPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(0), 0);
}

void ToolWindow::updateZoomDisplay() {
  if (!initialised_ || !window_) return;
  PictureWindow* w = app().settings.currentPicture;
  if (w) {
    // Text is sent only when the zoom has changed.
    if (w->zoom != shownZoom_) {
      shownZoom_ = w->zoom;
      formatZoom(shownZoom_, zoomText_, sizeof zoomText_);
      showZoomText();
    }
    // While the user drags the slider, its position wins and the stored gamma is not written over
    // it.
    if (gammaSlider_ && !gammaSlider_->isTracking() && paintableKind(w)) {
      setGamma(w->gamma);
      if (!gammaSlider_->isVisible()) showGammaSlider();
    }
  } else {
    // No picture is expected to have zoom 0, so the next one differs from it and gets its text
    // written.
    shownZoom_ = 0.0;
    std::snprintf(zoomText_, sizeof zoomText_, "-:-");
    showZoomText();
    if (gammaSlider_ && gammaSlider_->isVisible()) hideGammaSlider();
  }
}

// Two straight pieces that meet at position 30, gamma 1: steps of 1/30 below and 0.1 above.
// Position 15 is 0.5 and position 45 is 2.5.
double ToolWindow::gammaOfPosition(LONG p) { return p <= 30 ? p / 30.0 : (p - 30) * 0.1 + 1; }

LONG ToolWindow::positionOfGamma(double g) {
  // The inverse of gammaOfPosition, cut to a whole position: 2.5 gives 45, while 1.25 gives 32.5,
  // so 32, which reads back as 1.2.
  return static_cast<LONG>(g <= 1 ? std::trunc(g * 30) : std::trunc((g - 1) * 10 + 30));
}

void ToolWindow::setGamma(double gamma) {
  // Moves the slider only; valueChanged is what writes the picture's gamma. A slider being dragged
  // is left alone.
  if (!gammaSlider_ || gammaSlider_->isTracking()) return;
  const LONG p = positionOfGamma(gamma);
  if (p != gammaSlider_->value()) gammaSlider_->setValue(p, 1);
}

void ToolWindow::formatValue(LONG value, char* buffer, size_t size, SliderView* slider) {
  if (!buffer || size == 0) return;
  // Another slider with this object as its listener gets the base class's format.
  if (slider != gammaSlider_) {
    ValueFormatter::formatValue(value, buffer, size, slider);
    return;
  }
  const KeyValueStore* dictionary = app().dictionary;
  char text[64];
  if (gammaSlider_->isVisible()) {
    // The dictionary's text is used as the format itself, so a translation must contain exactly
    // one conversion for a double. Position 45 gives Gamma:2.5.
    const char* format = dictionary ? dictionary->getOr("Gamma:%2.1f", "Gamma:%2.1f") : "Gamma:%2.1f";
    std::snprintf(text, sizeof text, format, gammaOfPosition(value));
  } else {
    std::snprintf(text, sizeof text, "%s", dictionary ? dictionary->getOr("GAMMA_GROUP", "Gamma") : "Gamma");
  }
  utf8CopyTruncated(buffer, size, text);
}

// The slider is shown only while a picture window is current, but the window may have closed
// since: nothing then.
void ToolWindow::valueChanged(SliderView* slider) {
  // The second test is needed because a null slider would equal a null gammaSlider_.
  if (slider != gammaSlider_ || !gammaSlider_) return;
  WinStopTimer(anchor(), window_, TIMER_ZOOM);
  PictureWindow* w = app().settings.currentPicture;
  if (w) {
    double g = gammaOfPosition(gammaSlider_->value());
    // Keeps the gamma within 0.1 and 9.9, so it cannot reach zero.
    g = g < 0.1 ? 0.1 : g > 9.9 ? 9.9 : g;
    w->gamma = g;
    // The display table is rebuilt before the repaint that should show the new gamma. The pixel
    // data stay as they are until applyGamma.
    updateDisplayGammaTable(w);
    if ((w->showFlags & 1) && w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  }
  WinStartTimer(anchor(), window_, TIMER_ZOOM, kZoomPeriod);
}
