// The lasso panel: the lasso commands as buttons, enabled while the current picture window's
// lasso has an area.
#pragma once

class LassoDialog {
 public:
  LassoDialog();
  virtual ~LassoDialog();
  LassoDialog(const LassoDialog&) = delete;
  LassoDialog& operator=(const LassoDialog&) = delete;
  // Shows the panel in the tool dialog host.
  void show();
  // Enables the buttons for the current picture window's lasso.
  void refresh();
};
