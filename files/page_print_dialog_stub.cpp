/*
 * Gives the dialog empty bodies: show() opens nothing, and both handlers return 0 for every
 * message they get.
 */
#include "files/page_print_dialog.h"

// Not built yet: page printing
PagePrintDialog::PagePrintDialog() : ModalDialog() {}
PagePrintDialog::~PagePrintDialog() {}
void PagePrintDialog::show() {}
void PagePrintDialog::init() {}
int PagePrintDialog::onCommand(HWND, ULONG, MPARAM, MPARAM) { return 0; }
int PagePrintDialog::onControl(HWND, ULONG, MPARAM, MPARAM) { return 0; }
void PagePrintDialog::afterRun() {}
