/*
 * Shows a bubble with a short text beside a control or menu window. Registering a control looks
 * its text up in the dictionary, wraps it into fixed lines with the bubble font's widths and puts
 * the shared procedure bubbleProc on the control, so the font has to be set first. A WM_MOUSEMOVE
 * then leads through showFor, which measures and places the bubble, to showNow, at once if a
 * bubble is up or else after the show timer. current and currentControl say what is shown or
 * pending, and hide clears both. findFont and chooseFont serve the choice of a font.
 */
#include "app/bubble_help.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "app/tool_dialog.h"
#include "base/key_value_store.h"
#include "base/utf8.h"

namespace {

// The way from the plain window procedure to the object; null outside its lifetime, when
// bubbleProc relies on orphanedProcs alone.
BubbleHelp* theBubbleHelp = nullptr;

// Controls whose record went while a later subclass sat above the bubble's layer: the layer
// stays and forwards to the procedure it had replaced.
std::unordered_map<HWND, PFNWP>& orphanedProcs() {
  static std::unordered_map<HWND, PFNWP> procs;
  return procs;
}

bool ctrlAndShiftHeld() {
  // The high bit of the key state means that the key is down now.
  return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) && (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000);
}

// Holding Ctrl and Shift brings bubbles up even with the setting off.
bool bubblesWanted() { return applicationRecord().settings.bubbleHelp || ctrlAndShiftHeld(); }

void screenSize(LONG& width, LONG& height) {
  width = applicationRecord().screenWidth;
  height = applicationRecord().screenHeight;
  // The record holds zeros until the screen size has been stored there.
  if (width <= 0 || height <= 0) {
    width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  }
}

// One character of a UTF-8 text: its code point and where its bytes are.
struct Char {
  uint32_t cp;
  size_t at;
  size_t len;
};

std::vector<Char> decode(const char* text) {
  std::vector<Char> out;
  std::string_view s(text);
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    uint32_t cp = utf8Decode(s.substr(i), &len);
    // A length of 0 would keep i in place and the loop running for ever.
    if (len == 0) break;
    out.push_back(Char{cp, i, len});
    i += len;
  }
  return out;
}

// Characters [from, to) of the text into a line: "|" dropped except as the last character,
// where it becomes "-"; trailing blanks removed.
void copyLine(char* line, const char* text, const std::vector<Char>& chars, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (chars[i].cp == '|') {
      // With "foot|note", a line ending after the bar reads "foot-"; a line holding the whole word
      // reads "footnote".
      if (i + 1 == to) out += '-';
      continue;
    }
    out.append(text + chars[i].at, chars[i].len);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  utf8CopyTruncated(line, BubbleRecord::kLineBytes, out);
}

MRESULT bubbleProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (theBubbleHelp) return theBubbleHelp->handle(window, msg, mp1, mp2);
  auto it = orphanedProcs().find(window);
  return it != orphanedProcs().end() ? it->second(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}

// Takes the bubble's layer off the control when it is the top one.
void releaseControl(HWND control, PFNWP previous) {
  if (!WinIsWindow(0, control) || !previous) return;
  // Replacing the top procedure is also how it is found out: the call returns the one that was
  // there.
  PFNWP top = WinSubclassWindow(control, previous);
  if (top != bubbleProc) {
    // Some later subclass was on top, so it goes back on. It still calls bubbleProc below it,
    // which from now on finds the way down in orphanedProcs.
    WinSubclassWindow(control, top);
    orphanedProcs()[control] = previous;
  }
}

}  // namespace

// ---- Lifetime ----

BubbleHelp::BubbleHelp() {
  ApplicationRecord& app = applicationRecord();
  // The window has to exist before setFont, which gives it the font and measures characters in its
  // presentation space.
  bubbleWindow = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_PARENTCLIP, 600, 500, 20, 50, app.mainClient,
                                 HWND_TOP, 12345, nullptr, nullptr);
  theBubbleHelp = this;
  const char* configured = app.config ? app.config->get("CONFIG_BUBBLEHELPFONT") : nullptr;
  if (configured && *configured)
    setFont(configured, app.config->getLong("CONFIG_BUBBLEHELPFONTSIZE", 9, 1, 100),
            app.config->getLong("CONFIG_BUBBLEHELPLEMHEIGHT", 15, 1, 200));
  else
    setFont("WarpSans", 9, 15);
  if (bubbleWindow) WinSubclassWindow(bubbleWindow, bubbleProc);
}

BubbleHelp::~BubbleHelp() {
  HAB hab = applicationRecord().anchorBlock;
  if (bubbleWindow) {
    WinStopTimer(hab, bubbleWindow, kBubbleTimerWatch);
    WinStopTimer(hab, bubbleWindow, kBubbleTimerShow);
    WinDestroyWindow(bubbleWindow);
  }
  // Last registered first, so that layers come off in the order they went on.
  while (registrations.count() > 0) {
    BubbleRecord* r = registrations.removeAt(-1);
    releaseControl(r->controlWindow, r->previousProc);
    delete r;
  }
  // Cleared last, so that messages arriving while the window and the layers go still find the
  // object.
  if (theBubbleHelp == this) theBubbleHelp = nullptr;
}

// ---- Registration ----

BubbleRecord* BubbleHelp::findRecord(HWND control) const {
  for (BubbleRecord* r : registrations)
    if (r && r->controlWindow == control) return r;
  return nullptr;
}

int BubbleHelp::registerWindow(HWND control, HWND owner, const char* helpKey, LONG flags) {
  if (!helpKey) return registrations.count();
  if (!*helpKey) return 1;
  // A repeated registration keeps the first text, owner and flags. A second layer would store
  // bubbleProc as its own previous procedure and call itself without end.
  if (findRecord(control)) return 1;
  KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* text = dictionary ? dictionary->get(helpKey) : nullptr;
  if (!text || !control) return 0;
  BubbleRecord* r = new (std::nothrow) BubbleRecord;
  if (!r) return 0;
  r->controlWindow = control;
  r->ownerWindow = owner;
  r->flags = flags;
  fillRecord(*r, text);
  // The record is listed before the control is subclassed, so bubbleProc can find it from the
  // first message on, and a failed append leaves the control untouched.
  if (!registrations.append(r)) {
    delete r;
    return 0;
  }
  orphanedProcs().erase(control);
  r->previousProc = WinSubclassWindow(control, bubbleProc);
  return 1;
}

void BubbleHelp::unRegisterWin(HWND control) {
  BubbleRecord* r = findRecord(control);
  if (!r) return;
  releaseControl(control, r->previousProc);
  // hide drops current before the record is deleted; timers and painting would otherwise follow a
  // pointer to freed memory.
  if (control == currentControl || r == current) {
    debugLog(2, "unRegisterWin: %s", r->lines[0]);
    hide();
  }
  registrations.remove(r);
  delete r;
}

void BubbleHelp::showText(HWND window, HWND owner, const char* helpKey, LONG flags) {
  KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* text = dictionary && helpKey ? dictionary->get(helpKey) : nullptr;
  if (!text) return;
  menuRecord.controlWindow = window;
  menuRecord.ownerWindow = owner;
  menuRecord.flags = flags;
  fillRecord(menuRecord, text);
  // All items of a menu share its window, and showFor ignores a window that is already current.
  // Without this reset the bubble would stay with the first item.
  currentControl = 0;
  showFor(&menuRecord);
}

void BubbleHelp::hide() {
  HAB hab = applicationRecord().anchorBlock;
  WinStopTimer(hab, bubbleWindow, kBubbleTimerShow);
  WinStopTimer(hab, bubbleWindow, kBubbleTimerWatch);
  WinShowWindow(bubbleWindow, FALSE);
  // Forgetting the control lets the next mouse move over it start a new bubble.
  currentControl = 0;
  current = nullptr;
}

// ---- Wrapping ----

void BubbleHelp::fillRecord(BubbleRecord& record, const char* text) {
  // Lines left empty here are skipped in measuring and painting.
  std::memset(record.lines, 0, sizeof record.lines);
  if (!text) return;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (first >= 1 && first <= 4) {
    static const LONG kPlacement[4] = {kBubbleLeft, kBubbleRight, kBubbleAbove, kBubbleBelow};
    // Only the placement bits give way to the text's own; reference and watch bits stay. A first
    // byte of 3 picks kPlacement[2], above.
    record.flags &= ~(kBubbleLeft | kBubbleRight | kBubbleAbove | kBubbleBelow);
    record.flags |= kPlacement[first - 1];
    ++text;
  }
  std::vector<Char> chars = decode(text);
  size_t n = chars.size();
  if (n == 0) return;
  if (n <= 20) {
    // Short texts: split at newlines only, at most 20 lines of 80 characters.
    size_t start = 0;
    // "Cut\nCtrl+X" has 10 characters: the first pass ends at 3 and gives "Cut", the second runs
    // from 4 to 10 and gives "Ctrl+X". A "|" is copied as it stands in this branch.
    for (int line = 0; line < BubbleRecord::kLines; ++line) {
      size_t end = start;
      while (end < n && chars[end].cp != '\n') ++end;
      size_t cut = end - start > BubbleRecord::kLineChars ? start + BubbleRecord::kLineChars : end;
      // After a newline at the very end start equals n, where chars has no entry; the line is then
      // empty.
      size_t from = start < n ? chars[start].at : std::strlen(text);
      size_t to = cut > start ? chars[cut - 1].at + chars[cut - 1].len : from;
      std::memcpy(record.lines[line], text + from, to - from);
      record.lines[line][to - from] = 0;
      if (end >= n) break;
      start = end + 1;
    }
    return;
  }
  // The line length grows with the text, k lines of L characters at a time.
  LONG length = 15, k = 2;
  // k and the length grow in turn until their product covers the text. For n = 100: 15 x 2 = 30,
  // 15 x 3 = 45, 20 x 3 = 60, 20 x 4 = 80, 25 x 4 = 100, so lines of 25. The first condition ends
  // the growth for very long texts.
  for (bool growK = true; !((length >= 56 && k > 20) || static_cast<size_t>(length) * k >= n); growK = !growK) {
    if (growK)
      ++k;
    else
      length += 5;
  }
  // Texts of more than 1280 characters get past 80 x 16 to a length of 85 or more, which a
  // record's line cannot hold.
  if (length > BubbleRecord::kLineChars) length = BubbleRecord::kLineChars;
  // The limit is a width in pixels, so a line takes more narrow letters or fewer wide ones than
  // length says.
  const LONG maxWidth = length * charWidth('x');
  const LONG hyphen = charWidth('-');
  size_t pos = 0;
  // Only the length comes from the estimate; the text may use all 20 lines, and what is left after
  // them is dropped.
  for (int line = 0; line < BubbleRecord::kLines && pos < n; ++line) {
    LONG sum = 0;
    int count = 0;
    size_t i = pos;
    bool overflow = false, newline = false;
    for (; i < n; ++i) {
      uint32_t c = chars[i].cp;
      if (c == '\n') {
        newline = true;
        break;
      }
      // A bar costs no width as long as the hyphen it may turn into would still fit.
      if (c == '|' && maxWidth - sum >= hyphen) continue;
      LONG w = charWidth(c);
      if (count == BubbleRecord::kLineChars || sum + w > maxWidth) {
        overflow = true;
        break;
      }
      sum += w;
      ++count;
    }
    // The line is [pos, e) and the next one starts at next; a newline belongs to neither.
    size_t e = i, next = newline ? i + 1 : i;
    if (overflow) {
      // A blank at the break is swallowed, so the next line does not start with it.
      if (chars[e].cp == ' ') {
        next = e + 1;
      } else {
        // Goes back to the last possible break, which stays on this line. With room for 8
        // characters "save picture" overflows at e = 8; the blank at 4 gives e = next = 5, so
        // "save" and then "picture". A word without a break is cut at e.
        for (size_t j = e; j > pos; --j) {
          uint32_t c = chars[j - 1].cp;
          if (c == ' ' || c == '-' || c == '|') {
            e = next = j;
            break;
          }
        }
      }
      // A single character wider than the line still takes a line of its own.
      if (e == pos) e = next = pos + 1;
    }
    copyLine(record.lines[line], text, chars, pos, e);
    pos = next;
  }
}

// ---- Measuring ----

LONG BubbleHelp::measureChar(HPS hps, uint32_t cp) {
  std::string utf8 = utf8Encode(cp);
  const LONG len = static_cast<LONG>(utf8.size());
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, len, utf8.c_str(), TXTBOX_COUNT, box)) return 0;
  // TXTBOX_CONCAT is where the next character would start, so its x is the advance and not the
  // width of the ink.
  return box[TXTBOX_CONCAT].x;
}

LONG BubbleHelp::charWidth(uint32_t cp) {
  if (cp < 256) return widths[cp];
  auto it = wideWidths.find(cp);
  if (it != wideWidths.end()) return it->second;
  LONG w = 0;
  if (HPS hps = WinGetPS(bubbleWindow)) {
    w = measureChar(hps, cp);
    WinReleasePS(hps);
  }
  // Kept until measureFont clears the map for another font.
  wideWidths[cp] = w;
  return w;
}

SIZEL BubbleHelp::measureLines(const BubbleRecord& record) {
  LONG widest = 0, height = 0;
  for (const char* line : record.lines) {
    if (!*line) continue;
    LONG w = 0;
    for (const Char& c : decode(line)) w += charWidth(c.cp);
    if (w > widest) widest = w;
    height += lineHeight_;
  }
  // Leaves 2 pixels on each side, which onPaint counts on for its text position.
  return SIZEL{widest + 4, height + 4};
}

// Control characters take no room; every other character its advance in the bubble font.
void BubbleHelp::measureFont() {
  wideWidths.clear();
  // This presentation space carries the window's font, so setFont sets the font before it calls
  // here.
  HPS hps = WinGetPS(bubbleWindow);
  if (!hps) return;
  for (uint32_t c = 0; c < 256; ++c) widths[c] = c < 32 ? 0 : measureChar(hps, c);
  FONTMETRICS fm;
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
    lineHeight_ = fm.lMaxBaselineExt;
    maxDescender = fm.lMaxDescender;
  }
  WinReleasePS(hps);
}

void BubbleHelp::setFont(const char* fontFace, LONG pointSize, LONG em) {
  if (!fontFace) fontFace = "";
  utf8CopyTruncated(face, sizeof face, fontFace);
  size = pointSize;
  emHeight = em;
  FONTMETRICS fm = findFont(face, size, emHeight);
  // Outline fonts take the chosen size, bitmap fonts their own. A face the font list does not
  // name goes to the window system as it stands, which finds it or keeps a font of its own:
  // never an empty "0." font text.
  if (face[0] && bubbleWindow) {
    // findFont answers all zeros when nothing matches, so an empty face name means not found.
    bool found = fm.szFacename[0] != 0;
    // Nominal sizes are in tenths of a point: a bitmap font with 90 gives "9." before the face
    // name.
    long points = !found || (fm.fsDefn & FM_DEFN_OUTLINE) ? size : fm.sNominalPointSize / 10;
    char text[FACESIZE + 24];
    std::snprintf(text, sizeof text, "%ld.%s", points, found ? fm.szFacename : face);
    WinSetPresParam(bubbleWindow, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(text) + 1), text);
  }
  measureFont();
}

// ---- Showing ----

// The reference rectangle in desktop coordinates and the bubble's place beside it, on the
// screen.
void BubbleHelp::placeFor(const BubbleRecord* r, LONG w, LONG h, LONG& x, LONG& y) {
  SWP control{};
  WinQueryWindowPos(r->controlWindow, &control);
  HWND parent = WinQueryWindow(r->controlWindow, QW_PARENT);
  POINTL origin{control.x, control.y};
  LONG refWidth = control.cx, refHeight = control.cy;
  HWND coordinates = parent;
  if (r->flags & kBubbleRefParentX) {
    SWP p{};
    WinQueryWindowPos(parent, &p);
    // The parent's position counts from its own parent, so the control's y is raised by p.y and
    // the point is mapped from the grandparent.
    origin = POINTL{p.x, control.y + p.y};
    refWidth = p.cx;
    coordinates = WinQueryWindow(parent, QW_PARENT);
  }
  if (coordinates) WinMapWindowPoints(coordinates, HWND_DESKTOP, &origin, 1);
  // Starts centred on the reference. Each placement flag replaces one axis only, so a bubble to
  // the right stays centred in height.
  x = origin.x + refWidth / 2 - w / 2;
  y = origin.y + refHeight / 2 - h / 2;
  if (r->flags & kBubbleRight)
    x = origin.x + refWidth;
  else if (r->flags & kBubbleLeft)
    x = origin.x - w;
  // Window coordinates grow upwards, so below means a smaller y.
  if (r->flags & kBubbleBelow)
    y = origin.y - h;
  else if (r->flags & kBubbleAbove)
    y = origin.y + refHeight;
  LONG sw, sh;
  screenSize(sw, sh);
  // The upper limits come last: for a bubble taller than the screen y turns negative and the top
  // with the first lines stays in view.
  if (x < 0) x = 0;
  if (x > sw - w) x = sw - w;
  if (y < 0) y = 0;
  if (y > sh - h) y = sh - h;
}

// Shows the placed bubble without activating it; on top when Ctrl and Shift are held or the
// owner is the topmost of its siblings.
void BubbleHelp::showNow(LONG flags) {
  bool onTop = ctrlAndShiftHeld();
  SWP owner{};
  if (!onTop && current && current->ownerWindow && WinQueryWindowPos(current->ownerWindow, &owner))
    onTop = (owner.fl & SWP_ZORDER) && owner.hwndInsertBehind == HWND_TOP;
  WinSetWindowPos(bubbleWindow, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | (onTop ? SWP_ZORDER : 0));
  // A visible bubble that gets a new text at the same size would not be repainted by itself.
  WinInvalidateRect(bubbleWindow, nullptr, FALSE);
  if (flags & kBubbleWatch) WinStartTimer(applicationRecord().anchorBlock, bubbleWindow, kBubbleTimerWatch, 300);
}

void BubbleHelp::showFor(BubbleRecord* r) {
  if (!r || !bubbleWindow || !WinIsWindowVisible(r->controlWindow) || !bubblesWanted()) return;
  // Further moves over the same control must not restart the delay.
  if (r->controlWindow == currentControl) return;
  ApplicationRecord& app = applicationRecord();
  WinStopTimer(app.anchorBlock, bubbleWindow, kBubbleTimerWatch);
  WinStopTimer(app.anchorBlock, bubbleWindow, kBubbleTimerShow);
  SIZEL size = measureLines(*r);
  LONG x, y;
  placeFor(r, size.cx, size.cy, x, y);
  currentControl = r->controlWindow;
  current = r;
  // Puts the tool dialogs' window directly behind the bubble so that it does not cover it; left
  // alone while a modal dialog is open.
  ToolDialogHost* host = app.settings.toolDialogHost;
  if (!app.modalDialogWindow && host && host->window())
    WinSetWindowPos(host->window(), bubbleWindow, 0, 0, 0, 0, SWP_ZORDER);
  // With a bubble already up, moving to the next control switches without the delay.
  if (WinIsWindowVisible(bubbleWindow) || ctrlAndShiftHeld()) {
    WinSetWindowPos(bubbleWindow, 0, x, y, size.cx, size.cy, SWP_MOVE | SWP_SIZE);
    showNow(r->flags);
    return;
  }
  // Size and place are set while hidden, so the show timer only has to make the window visible.
  WinSetWindowPos(bubbleWindow, 0, x, y, size.cx, size.cy, SWP_MOVE | SWP_SIZE | SWP_HIDE);
  WinStartTimer(app.anchorBlock, bubbleWindow, kBubbleTimerShow, 2000);
}

bool BubbleHelp::pointerOnCurrent() {
  if (!currentControl) return false;
  HWND parent = WinQueryWindow(currentControl, QW_PARENT);
  POINTL pt;
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  WinMapWindowPoints(HWND_DESKTOP, parent, &pt, 1);
  // FALSE looks at the parent's direct children only, which is why the point is mapped to the
  // parent first.
  return WinWindowFromPoint(parent, &pt, FALSE) == currentControl;
}

void BubbleHelp::onTimerShow() {
  HAB hab = applicationRecord().anchorBlock;
  // Window timers repeat until stopped, and this one is meant to fire once.
  WinStopTimer(hab, bubbleWindow, kBubbleTimerShow);
  WinStopTimer(hab, bubbleWindow, kBubbleTimerWatch);
  if (!current || !bubblesWanted()) return;
  if ((current->flags & kBubbleWatch) && !pointerOnCurrent()) return;
  showNow(current->flags);
}

void BubbleHelp::onTimerWatch() {
  HAB hab = applicationRecord().anchorBlock;
  WinStopTimer(hab, bubbleWindow, kBubbleTimerShow);
  WinStopTimer(hab, bubbleWindow, kBubbleTimerWatch);
  // The watch goes on in single 300 ms steps, each started only after the pointer was found on the
  // control.
  if (current && bubblesWanted() && pointerOnCurrent())
    WinStartTimer(hab, bubbleWindow, kBubbleTimerWatch, 300);
  else
    hide();
}

void BubbleHelp::onPaint(HWND window) {
  RECTL update, all;
  HPS hps = WinBeginPaint(window, 0, &update);
  if (!hps) return;
  WinQueryWindowRect(window, &all);
  WinFillRect(hps, &all, CLR_YELLOW);
  WinDrawBorder(hps, &all, 1, 1, CLR_BLACK, CLR_YELLOW, DB_STANDARD);
  if (current) {
    GpiSetColor(hps, CLR_BLACK);
    // The baseline of the first line. For two lines of 16 with a descender of 4 the window is 36
    // high: baselines at 36 + 4 - 16 - 2 = 22 and at 6, and the last descender ends 2 above the
    // bottom.
    POINTL at{2, all.yTop + maxDescender - lineHeight_ - 2};
    for (const char* line : current->lines) {
      if (!*line) continue;
      GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(line)), line);
      at.y -= lineHeight_;
    }
  }
  WinEndPaint(hps);
}

MRESULT BubbleHelp::handle(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The bubble window has no record; its messages end in the default dialog procedure, not in the
  // frame procedure that was replaced.
  if (window == bubbleWindow) {
    if (msg == WM_PAINT) onPaint(window);
    if (msg == WM_TIMER && SHORT1FROMMP(mp1) == kBubbleTimerShow) onTimerShow();
    if (msg == WM_TIMER && SHORT1FROMMP(mp1) == kBubbleTimerWatch) onTimerWatch();
    return WinDefDlgProc(window, msg, mp1, mp2);
  }
  BubbleRecord* r = findRecord(window);
  // The control was released while another layer lay above, so its messages still pass through
  // here and need forwarding.
  if (!r) {
    auto it = orphanedProcs().find(window);
    return it != orphanedProcs().end() ? it->second(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
  }
  if (msg == WM_MOUSEMOVE) showFor(r);
  // r is not read after the forwarded call, since the control's procedure may unregister it and so
  // free the record.
  PFNWP previous = r->previousProc;
  return previous ? previous(window, msg, mp1, mp2) : WinDefDlgProc(window, msg, mp1, mp2);
}

// ---- Fonts ----

FONTMETRICS findFont(const char* face, LONG size, LONG emHeight) {
  FONTMETRICS none;
  std::memset(&none, 0, sizeof none);
  if (!face || !*face) return none;
  HPS hps = WinGetScreenPS(HWND_DESKTOP);
  if (!hps) return none;
  // Asked for none, the query answers how many there are.
  LONG count = 0;
  count = GpiQueryFonts(hps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fonts(count > 0 ? static_cast<size_t>(count) : 0);
  if (count > 0) GpiQueryFonts(hps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data());
  WinReleasePS(hps);
  // Face names longer than the record's 31 characters compare on what the record holds.
  size_t cmp = std::strlen(face) < FACESIZE - 1 ? std::strlen(face) + 1 : FACESIZE - 1;
  for (LONG i = 0; i < count && i < static_cast<LONG>(fonts.size()); ++i) {
    const FONTMETRICS& fm = fonts[static_cast<size_t>(i)];
    // For names below 31 characters cmp includes the NUL: "WarpSans" compares 9 bytes and does not
    // match "WarpSans Bold".
    if (std::strncmp(fm.szFacename, face, cmp) != 0 && std::strncmp(fm.szFamilyname, face, cmp) != 0) continue;
    // The first match in list order wins: an outline font at once, a bitmap font only with the
    // right size and em height.
    if (fm.fsDefn & FM_DEFN_OUTLINE) return fm;
    if (fm.sNominalPointSize / 10 == size && fm.lEmHeight == emHeight) return fm;
  }
  return none;
}

// The arguments are both the starting values and the result; they stay unchanged unless the user
// pressed OK.
int chooseFont(char* face, LONG* size, LONG* emHeight) {
  if (!face || !size || !emHeight) return 0;
  FONTMETRICS fm = findFont(face, *size, *emHeight);
  FATTRS attrs;
  std::memset(&attrs, 0, sizeof attrs);
  attrs.usRecordLength = sizeof attrs;
  // A match lets the dialog open on that very font; otherwise the attributes stay zero.
  if (fm.szFacename[0]) {
    attrs.lMatch = fm.lMatch;
    std::memcpy(attrs.szFacename, fm.szFacename, FACESIZE);
  }
  char family[FACESIZE] = {};
  FONTDLG dlg;
  std::memset(&dlg, 0, sizeof dlg);
  dlg.cbSize = sizeof dlg;
  dlg.hpsScreen = WinGetScreenPS(HWND_DESKTOP);
  dlg.pszFamilyname = family;
  dlg.usFamilyBufLen = sizeof family;
  // The dialog takes a fixed-point size; only its whole part is read back.
  dlg.fxPointSize = MAKEFIXED(*size, 0);
  dlg.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_INITFROMFATTRS;
  dlg.clrFore = CLR_BLACK;
  dlg.clrBack = CLR_WHITE;
  dlg.lEmHeight = *emHeight;
  dlg.fAttrs = attrs;
  HWND result = WinFontDlg(HWND_DESKTOP, applicationRecord().mainClient, &dlg);
  if (dlg.hpsScreen) WinReleasePS(dlg.hpsScreen);
  if (!result || dlg.lReturn != DID_OK) return 0;
  *size = FIXEDINT(dlg.fxPointSize);
  // strnlen keeps the read inside the array even if the name fills it without a NUL.
  utf8CopyTruncated(face, FACESIZE, std::string_view(dlg.fAttrs.szFacename, strnlen(dlg.fAttrs.szFacename, FACESIZE)));
  *emHeight = dlg.lEmHeight;
  return 1;
}
