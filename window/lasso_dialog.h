// The lasso panel: fills the lasso area of the current picture window's picture or mask, makes
// the free stamp from the lasso, and holds the fill intensity and the two mask options of
// lasso fills. Its buttons follow the current picture window's lasso.
#pragma once

#include "app/tool_dialog.h"

class LassoDialog : public ToolDialog {
 public:
  static constexpr ULONG kTemplateId = 700;

  LassoDialog();

  // Refreshes the buttons, shows the panel in the host and refreshes once more 3 s later.
  void show();
  // Enables the three action buttons while the current picture window's lasso has an area;
  // then refreshes the free stamp panel.
  void refresh() override;

  const char* titleText() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
};
