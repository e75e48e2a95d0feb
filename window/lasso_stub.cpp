#include <cstring>

#include "base/memory.h"
#include "window/lasso.h"

// Not built yet: lasso (the point buffers only; nothing is drawn and no lasso has an area).
Lasso::Lasso(PictureWindow* owner) : points_(pointListCreate(kInitialCapacity)), owner_(owner) {}

// Not built yet: lasso (the point buffers only).
Lasso::Lasso(PictureWindow* owner, const Lasso* other) : owner_(owner) {
  if (!other || !other->points_) {
    points_ = pointListCreate(kInitialCapacity);
    return;
  }
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(other->points_->capacity),
                                         sizeof(POINTL));
  points_ = static_cast<PointList*>(memoryManager().alloc(bytes, false));
  if (points_) std::memcpy(points_, other->points_, bytes);
}

// Not built yet: lasso (the point buffers only).
Lasso::~Lasso() {
  pointListRelease(points_);
  pointListRelease(windowOutline_);
}

// Not built yet: lasso (the rule only; nothing draws or closes a lasso yet).
bool Lasso::hasArea() const { return closed_ && points_ && points_->count > 2; }

// Not built yet: lasso file.
int32_t Lasso::save() { return 0; }

// Not built yet: lasso (the flag only; nothing is joined, drawn or filled).
void Lasso::setClosed(int32_t flag) { closed_ = flag ? 1 : 0; }

// Not built yet: lasso (the point only).
void Lasso::removeLastPoint() {
  if (points_ && points_->count > 1) --points_->count;
}

// Not built yet: lasso outline.
void Lasso::drawOutline() {}

// Not built yet: lasso outline.
void Lasso::eraseOutline() {}

// Not built yet: lasso commands.
int32_t Lasso::handleCommand(USHORT) { return 1; }
