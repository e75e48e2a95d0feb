// The lasso panel: the lasso commands as buttons, enabled while the current picture window's
// lasso has an area.
#pragma once

class LassoDialog {
 public:
  // Enables the buttons for the current picture window's lasso.
  void refresh();
};
