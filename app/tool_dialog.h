// Modeless dialogs: the tool panels, shown one at a time in the tool dialog host, and the
// position-keeping dialogs, which keep their place and shown state in the configuration.
#pragma once

#include <cstdint>

#include "app/dialog.h"

// A settings panel of a painting tool. Its window is a child of the host's window.
class ToolDialog : public Dialog {
 public:
  // Loads the template into the host; when it loads the panel becomes modeless and hosted
  // (hidden until shown with activate).
  ToolDialog(ULONG templateId, const ControlKeyEntry* keyTable);

  // Closing a panel (also with Esc) hides the host; the panel stays hosted.
  void close() override;
  // The text of the host's title bar: the panel's dictionary title; empty in the base.
  virtual const char* titleText();
  // Brings the controls up to date for the current picture window; nothing in the base.
  virtual void refresh();
};

// The small frame that shows one tool panel at a time, sized to it and titled with its name.
class ToolDialogHost : public Dialog {
 public:
  static constexpr ULONG kTemplateId = 2000;

  // Loads template 2000 hidden at its stored position and records itself in the settings block.
  ToolDialogHost();
  ~ToolDialogHost() override;

  // Puts the panel into the host; with activate, also sets its font, texts and bubble help and
  // brings the host up, on the screen.
  void show(ToolDialog* panel, int activate);
  // The hosted panel's window, or 0.
  HWND currentWindow();
  ToolDialog* hostedDialog();

  void onClose(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMinMaxFrame(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  void putPanel(ToolDialog* panel);
  ToolDialog* hosted = nullptr;
  char positionKey[32];
};

// A free-standing modeless dialog that stores its position whenever it changes and, when
// destroyed, whether it was showing; restorePosition takes both up again.
class PersistentDialog : public Dialog {
 public:
  // The name (cut to 31 characters) is the position key; name + "_Display" the shown state's.
  // The window is loaded hidden.
  PersistentDialog(ULONG templateId, const ControlKeyEntry* keyTable, const char* name);
  // Stores the shown state, when the window exists.
  ~PersistentDialog() override;

  void onClose(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMinMaxFrame(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMove(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onAdjustFramePos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // Places the window at its stored position, wholly on the screen, fills its texts and bubble
  // help, and shows it when it was showing at the end of the last run.
  virtual void restorePosition();
  // Nothing in the base.
  virtual void raise();

  const char* name() const { return name_; }
  const char* displayKey() const { return displayKey_; }

 protected:
  int16_t loadedWidth = 0;
  int16_t loadedHeight = 0;

 private:
  void storePosition();
  char name_[32];
  char displayKey_[42];
};

