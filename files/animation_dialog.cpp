/*
 * Lets the user edit the animation parameters of the current picture window and writes them back
 * on OK. openFor picks the window and keeps it in editing while the modal loop runs; init fills
 * the controls from it, onControl keeps the direction boxes consistent, and onCommand calls store
 * before it closes the dialog with 1. Cancel closes with 0 and leaves the parameters alone. The
 * whole numbers go through one table that init and store share.
 */
#include "files/animation_dialog.h"

#include "app/application_record.h"
#include "window/picture_window.h"

namespace {

// Pairs a control id with its text key; the entry with id 0 ends the list.
const ControlKeyEntry kKeys[] = {
    {3440, "ANIMATION_DIALOG"},       {3441, "DLGANI_MLE_HLP"},        {3443, "DLGANI_TXT_HLP"},
    {3444, "DLGANI_GRP_MODIFY"},      {3450, "DLGANI_ROTATENONE"},     {3447, "DLGANI_ROTATELEFT"},
    {3448, "DLGANI_ROTATERIGHT"},     {3446, "DLGANI_TXT_GAMMA"},      {3449, "DLGANI_VAL_GAMMA"},
    {3445, "DLGANI_GRP_TILES"},       {3453, "DLGANI_TXT_TIME"},       {3451, "DLGANI_VAL_TIME"},
    {3452, "DLGANI_TXT_MS"},          {3457, "DLGANI_TXT_WAITFIRST"},  {3456, "DLGANI_VAL_WAITFIRST"},
    {3455, "DLGANI_TXT_WAITLAST"},    {3454, "DLGANI_VAL_WAITLAST"},   {3461, "DLGANI_TXT_TILESCX"},
    {3460, "DLGANI_VAL_TILESCX"},     {3459, "DLGANI_TXT_TILESCY"},    {3458, "DLGANI_VAL_TILESCY"},
    {3463, "DLGANI_TXT_COUNTTILES"},  {3462, "DLGANI_VAL_COUNTTILES"}, {502, "DLGANI_GRP_MOVEMENT"},
    {503, "DLGANI_PLAY_FORWARD"},     {504, "DLGANI_PLAY_BACKWARD"},   {3465, "DLGANI_OK"},
    {3464, "DLGANI_CANCEL"},          {0, nullptr}};

enum : ULONG {
  ID_NONE = 3450, ID_LEFT = 3447, ID_RIGHT = 3448, ID_GAMMA = 3449, ID_SPEED = 3451,
  ID_WAITFIRST = 3456, ID_WAITLAST = 3454, ID_COLUMNS = 3460, ID_LINES = 3458, ID_TILES = 3462,
  ID_FORWARD = 503, ID_BACKWARD = 504, ID_OK = 3465, ID_CANCEL = 3464,
};

// Ties an entry field to a member of AnimationParams through a member pointer. Both limits are
// inclusive and are applied in store, not while the user types.
struct NumberField {
  ULONG id;
  int32_t AnimationParams::*field;
  int32_t lo, hi;
};
const NumberField kNumbers[] = {
    {ID_SPEED, &AnimationParams::speed, 10, 20000},
    {ID_WAITFIRST, &AnimationParams::waitFirst, 0, 100},
    {ID_WAITLAST, &AnimationParams::waitLast, 0, 100},
    {ID_COLUMNS, &AnimationParams::columns, 1, 999},
    {ID_LINES, &AnimationParams::lines, 1, 999},
    {ID_TILES, &AnimationParams::tiles, 1, 999},
};

// Decides whether store writes anything: a parameter missing from this comparison would be dropped
// when it is the only one changed.
bool sameParams(const AnimationParams& a, const AnimationParams& b) {
  return a.columns == b.columns && a.lines == b.lines && a.tiles == b.tiles && a.speed == b.speed &&
         a.waitFirst == b.waitFirst && a.waitLast == b.waitLast && a.rotation == b.rotation &&
         a.gamma == b.gamma && a.playFlags == b.playFlags;
}

}  // namespace

AnimationDialog::AnimationDialog() : ModalDialog(3440, kKeys) {}
AnimationDialog::~AnimationDialog() {}

ULONG AnimationDialog::openFor() {
  PictureWindow* w = applicationRecord().settings.currentPicture;
  if (!w || (w->kind != PIC_KIND_GRAY8 && w->kind != PIC_KIND_COLOR24)) return 0;
  editing = w;
  const ULONG result = run();
  editing = nullptr;
  return result;
}

void AnimationDialog::init() {
  if (!editing) return;
  const AnimationParams& a = editing->animation;
  // A rotation other than 0 or 90 shows as right, which store turns into -90. The final 0UL ends
  // the variable argument list, so it needs the full width of the ids.
  setChecks(a.rotation == 0 ? ID_NONE : a.rotation == 90 ? ID_LEFT : ID_RIGHT, ID_NONE, ID_LEFT,
            ID_RIGHT, 0UL);
  for (const NumberField& n : kNumbers) setItemLong(n.id, a.*n.field);
  setItemFloat(ID_GAMMA, a.gamma, 2);
  // Bit 1 means forward and bit 2 backward, so 3 checks both. A value of 0 shows as forward.
  setCheck(ID_FORWARD, a.playFlags == 0 || (a.playFlags & 1) ? 1 : 0);
  setCheck(ID_BACKWARD, a.playFlags & 2 ? 1 : 0);
}

int AnimationDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK:
      store();
      WinDismissDlg(window, 1);
      return 1;
    case ID_CANCEL:
      WinDismissDlg(window, 0);
      return 1;
    default:
      return 0;
  }
}

void AnimationDialog::store() {
  if (!editing) return;
  // Work on a copy, so that the old values remain for the comparison below. If no rotation button
  // is checked, the copy keeps the old rotation.
  AnimationParams a = editing->animation;
  switch (queryChecks(ID_NONE, ID_LEFT, ID_RIGHT, 0UL)) {
    case ID_NONE: a.rotation = 0; break;
    case ID_LEFT: a.rotation = 90; break;
    case ID_RIGHT: a.rotation = -90; break;
    default: break;
  }
  for (const NumberField& n : kNumbers) {
    const int32_t v = getItemLong(n.id);
    // Out-of-range input moves to the nearer limit: a speed of 5 becomes 10, and 30000 becomes
    // 20000.
    a.*n.field = v < n.lo ? n.lo : v > n.hi ? n.hi : v;
  }
  const float gamma = getItemFloat(ID_GAMMA);
  // The negated comparison also catches NaN, which fails every comparison and so becomes 0.1.
  a.gamma = !(gamma >= 0.1f) ? 0.1f : gamma > 9.9f ? 9.9f : gamma;
  const uint32_t flags = (queryCheck(ID_FORWARD) ? 1u : 0u) | (queryCheck(ID_BACKWARD) ? 2u : 0u);
  a.playFlags = flags ? flags : 1u;
  // The parameters travel with the picture: a change must not be lost without a question.
  if (!sameParams(a, editing->animation)) {
    editing->animation = a;
    PictureWindow::setChangeFlags(editing, 1, 4);
  }
}

int AnimationDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const ULONG id = SHORT1FROMMP(mp1);
  // The check boxes have already changed when this runs. Clearing forward while backward is clear
  // therefore checks backward.
  if (SHORT2FROMMP(mp1) != BN_CLICKED || (id != ID_FORWARD && id != ID_BACKWARD)) return 0;
  // One direction always stays chosen.
  if (!queryCheck(ID_FORWARD) && !queryCheck(ID_BACKWARD))
    setCheck(id == ID_FORWARD ? ID_BACKWARD : ID_FORWARD, 1);
  return 0;
}
