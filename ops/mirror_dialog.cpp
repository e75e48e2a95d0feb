/*
 * Construction and destruction do nothing, as the object holds no state.
 */
#include "ops/mirror_dialog.h"

MirrorDialog::MirrorDialog() {}
MirrorDialog::~MirrorDialog() {}
