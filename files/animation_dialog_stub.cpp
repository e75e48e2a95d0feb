#include "files/animation_dialog.h"

// Not built yet: animation parameters dialog
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
AnimationDialog::AnimationDialog() {}
AnimationDialog::~AnimationDialog() {}
ULONG AnimationDialog::openFor() { return 0; }
void AnimationDialog::init() {}
int AnimationDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int AnimationDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
