// Bubble help: a small yellow window with a short text next to a control the pointer rests on,
// or below a menu while one of its items is selected. One object owns the bubble window and the
// records of the registered controls, whose windows it subclasses to watch the pointer.
// Also the font helpers of the settings dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "base/ptr_list.h"
#include "platform/pm.h"

// Placement flags of a record.
enum : LONG {
  kBubbleRefControl = 0x004,   // the reference rectangle is the control
  kBubbleRefParentX = 0x010,   // x and width from the control's parent, y and height its own
  kBubbleLeft = 0x020,         // left of the reference
  kBubbleRight = 0x040,        // right of the reference; wins over left
  kBubbleAbove = 0x080,        // above the reference
  kBubbleBelow = 0x100,        // below the reference; wins over above
  kBubbleWatch = 0x200,        // while shown, check every 300 ms that the pointer is still there
  // Dialog controls and tool buttons: right of the dialog at the control's height, watched.
  kBubbleDefaultFlags = kBubbleRefParentX | kBubbleRight | kBubbleWatch,
  // Menu items: below the menu window.
  kBubbleMenuFlags = kBubbleRefControl | kBubbleBelow,
};

// Timers of the bubble window.
enum : ULONG {
  kBubbleTimerWatch = 7,  // 300 ms while shown
  kBubbleTimerShow = 8,   // 2000 ms before showing
};

struct BubbleRecord {
  static constexpr int kLines = 20;
  static constexpr int kLineChars = 80;               // characters (code points) per line
  static constexpr int kLineBytes = kLineChars * 4 + 1;  // UTF-8 and NUL

  HWND controlWindow = 0;
  HWND ownerWindow = 0;
  char lines[kLines][kLineBytes] = {};
  PFNWP previousProc = nullptr;
  LONG flags = 0;
};

class BubbleHelp {
 public:
  // Creates the hidden bubble window and sets the font from the configuration.
  BubbleHelp();
  BubbleHelp(const BubbleHelp&) = delete;
  BubbleHelp& operator=(const BubbleHelp&) = delete;
  // Destroys the bubble window and gives every registered control its procedure back.
  ~BubbleHelp();

  // Non-zero when registered (or registered already). A null key answers the number of
  // registrations and an empty key non-zero, both without registering; a key the dictionary
  // lacks registers nothing and answers 0.
  int registerWindow(HWND control, HWND owner, const char* helpKey, LONG flags);
  void unRegisterWin(HWND control);
  // Shows the text of the key for a menu window.
  void showText(HWND window, HWND owner, const char* helpKey, LONG flags);
  void hide();
  // Face (cut to 31 bytes), point size and em height of the bubble font.
  void setFont(const char* face, LONG size, LONG emHeight);
  HWND window() const { return bubbleWindow; }

  // For the bubble procedure.
  MRESULT handle(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  // Wraps a help text (first byte 1..4 changes the placement) into the record's lines.
  void fillRecord(BubbleRecord& record, const char* text);
  // The advance of one character of the bubble font.
  LONG charWidth(uint32_t codePoint);
  SIZEL measureLines(const BubbleRecord& record);
  const BubbleRecord* currentRecord() const { return current; }
  int32_t registrationCount() const { return registrations.count(); }
  const char* fontFace() const { return face; }
  LONG fontSize() const { return size; }
  LONG fontEmHeight() const { return emHeight; }
  LONG lineHeight() const { return lineHeight_; }

 private:
  BubbleRecord* findRecord(HWND control) const;
  void showFor(BubbleRecord* record);
  void placeFor(const BubbleRecord* record, LONG w, LONG h, LONG& x, LONG& y);
  void showNow(LONG flags);
  bool pointerOnCurrent();
  void onTimerShow();
  void onTimerWatch();
  void onPaint(HWND window);
  void measureFont();
  LONG measureChar(HPS hps, uint32_t codePoint);

  HWND bubbleWindow = 0;
  HWND currentControl = 0;
  BubbleRecord* current = nullptr;
  BubbleRecord menuRecord;
  LONG widths[256] = {};
  std::unordered_map<uint32_t, LONG> wideWidths;  // characters beyond 255, measured when met
  LONG lineHeight_ = 0;
  LONG maxDescender = 0;
  PtrList<BubbleRecord*> registrations;
  char face[32] = {};
  LONG size = 9;
  LONG emHeight = 15;
};

// The metrics of the first public font of that face (or family) that fits the size and em
// height; all zero when none matches. Outline fonts fit every size.
FONTMETRICS findFont(const char* face, LONG size, LONG emHeight);
// Runs the system font dialog on the current values (face at least 32 bytes); 1 and the chosen
// values when the user pressed OK.
int chooseFont(char* face, LONG* size, LONG* emHeight);
