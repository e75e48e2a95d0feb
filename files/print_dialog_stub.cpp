/*
 * Gives the print dialog bodies that do nothing: both print calls return 0, the message handlers
 * ignore their input, and formatValue leaves an empty string whenever the buffer has room for its
 * terminator.
 */
#include "files/print_dialog.h"

// Not built yet: print dialog
PrintDialog::PrintDialog() : ModalDialog() {}
PrintDialog::~PrintDialog() {}
int32_t PrintDialog::printPicture(PictureWindow*) { return 0; }
int32_t PrintDialog::printActivePicture() { return printPicture(nullptr); }
void PrintDialog::init() {}
int PrintDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int PrintDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
void PrintDialog::onClose(HWND, ULONG, MPARAM, MPARAM) {}
void PrintDialog::close() {}
void PrintDialog::afterRun() {}
void PrintDialog::formatValue(LONG, char* buffer, size_t size, SliderView*) {
  if (size) buffer[0] = 0;
}
void PrintDialog::valueChanged(SliderView*) {}
