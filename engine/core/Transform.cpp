/*
 * Computes where objects stand and how siblings are ordered. World placement is not stored: it is
 * rebuilt on request by multiplying local matrices up the parent chain, so setters that take world
 * values convert them back into the parent's space. A RectTransform replaces the local matrix with
 * one derived from its parent's rectangle, which is itself worked out recursively up to the root
 * size held by the current run. Sibling order is simply the position in the parent's child list or
 * the scene's root list.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Run.h"

namespace engine {
namespace {
// Finds the list that owns the object: its parent's children, or the scene's roots if it has no
// parent. The accessors are const, so the cast is what lets SetSiblingIndex reorder it. An object
// with neither gives null.
std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject& o) {
  if (o.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&o.parent()->children());
  if (o.scene()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&o.scene()->roots());
  return nullptr;
}
}  // namespace

void Transform::Fields(FieldVisitor& v) {
  Field(v, "localPosition", localPosition);
  Field(v, "localEulerAngles", localEulerAngles);
  Field(v, "localScale", localScale);
}

Transform* Transform::parent() const {
  auto* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = gameObject().children();
  if (index < 0 || index >= static_cast<int>(ch.size()))
    throw IndexOutOfRangeError("Transform child out of bounds: " + std::to_string(index) + " of " +
                               std::to_string(ch.size()));
  return &ch[index]->transform();
}

// Descends one path part at a time, taking the first child of that name that is not being
// destroyed. It does not backtrack: if two children are called "a" and only the second has a "b",
// "a/b" gives null.
Transform* Transform::Find(const std::string& path) const {
  const GameObject* cur = &gameObject();
  size_t start = 0;
  // The bound includes the path's length, so "a/" has a second, empty part, and that part must
  // match a child with an empty name.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children())
      if (ch->name == part && !ch->destroying_) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return &cur->transform();
}

// An object that is in no list reports 0, the same as a first sibling.
int Transform::GetSiblingIndex() const {
  auto* list = SiblingList(gameObject());
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == &gameObject()) return static_cast<int>(i);
  return 0;
}

// The index is clamped to the list and means the final position. Moving A to 2 in A, B, C, D first
// leaves B, C, D and then gives B, C, A, D.
void Transform::SetSiblingIndex(int index) {
  auto* list = SiblingList(gameObject());
  if (!list) return;
  int from = GetSiblingIndex();
  int n = static_cast<int>(list->size());
  if (index < 0) index = 0;
  if (index >= n) index = n - 1;
  if (from == index) return;
  // Noted only for a real move, and only if an engine exists, since trees can be arranged without
  // one.
  if (auto* e = Engine::TryGet()) e->NoteStructureChange();
  // Ownership is taken out before the erase; erasing the slot while it still held the object would
  // destroy it.
  auto item = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + index, std::move(item));
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetAsLastSibling() {
  auto* list = SiblingList(gameObject());
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Applied to a point from right to left: scale, then rotation, then translation, so the offset is
// neither scaled nor turned by the object's own values.
Affine2D Transform::LocalMatrix() const {
  return Affine2D::Translate(localPosition.x, localPosition.y) * Affine2D::Rotate(localEulerAngles.z) *
         Affine2D::Scale(localScale.x, localScale.y);
}

Affine2D Transform::WorldMatrix() const {
  Affine2D m = LocalMatrix();
  // Each ancestor multiplies on the left, so a point passes through the nearest parent first and
  // the root last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

// The local origin carried to world space. Only x and y go through the parents; z is the object's
// own local value.
Vec3 Transform::position() const {
  Vec2 p = WorldMatrix().Apply({0, 0});
  return {p.x, p.y, localPosition.z};
}

// Takes the world point into the parent's space by the inverse of the parent's world matrix. The
// plain branch stores z as given, while the rectangle branch leaves z untouched.
void Transform::set_position(Vec3 world) {
  Affine2D parentWorld = parent() ? parent()->WorldMatrix() : Affine2D{};
  Vec2 local = parentWorld.Inverse().Apply({world.x, world.y});
  if (auto* rt = dynamic_cast<RectTransform*>(this)) {
    // Keep the anchored position in step: translation = anchor reference + anchoredPosition.
    Affine2D current = rt->LocalMatrix();
    // The translation moves one for one with the anchored position, so adding the difference is
    // enough: a current x of 100 and a wanted x of 130 add 30.
    rt->anchoredPosition = rt->anchoredPosition + Vec2{static_cast<float>(local.x - current.x0), static_cast<float>(local.y - current.y0)};
  } else {
    localPosition = {local.x, local.y, world.z};
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  // Must be read before the reparenting, because afterwards the parent chain gives a different
  // matrix.
  Affine2D world = WorldMatrix();
  auto& engine = Engine::Get();
  engine.Reparent(self, newParent ? &newParent->gameObject() : nullptr);
  // Without this option the local values stay as they were, and the object lands wherever they put
  // it under the new parent.
  if (!worldPositionStays) return;
  Affine2D parentWorld = newParent ? newParent->WorldMatrix() : Affine2D{};
  // The matrix that, under the new parent, reproduces the old world placement; the lines below
  // split it into scale, angle and translation.
  Affine2D local = parentWorld.Inverse() * world;
  float sx = static_cast<float>(std::sqrt(local.xx * local.xx + local.yx * local.yx));
  float sy = static_cast<float>(std::sqrt(local.xy * local.xy + local.yy * local.yy));
  // Column lengths are never negative, so a mirrored matrix shows only in its determinant, and the
  // flip is put on y. A matrix with xx = -1 and yy = 1 becomes angle 180 with scale (1, -1), which
  // is the same mapping.
  if (local.Determinant() < 0) sy = -sy;
  float angle = static_cast<float>(std::atan2(local.yx, local.xx) * 180.0 / 3.14159265358979);
  localEulerAngles.z = angle;
  localScale.x = sx;
  localScale.y = sy;
  if (auto* rt = dynamic_cast<RectTransform*>(this)) {
    // Measured after the reparenting, so the anchor reference already comes from the new parent's
    // rectangle.
    Affine2D now = rt->LocalMatrix();
    rt->anchoredPosition = rt->anchoredPosition + Vec2{static_cast<float>(local.x0 - now.x0), static_cast<float>(local.y0 - now.y0)};
  } else {
    localPosition.x = static_cast<float>(local.x0);
    localPosition.y = static_cast<float>(local.y0);
  }
}

// --- RectTransform ---

void RectTransform::Fields(FieldVisitor& v) {
  Transform::Fields(v);
  Field(v, "anchorMin", anchorMin);
  Field(v, "anchorMax", anchorMax);
  Field(v, "anchoredPosition", anchoredPosition);
  Field(v, "sizeDelta", sizeDelta);
  Field(v, "pivot", pivot);
}

// Kept per run, so a size set before an engine starts goes to the run that engine will take.
Vec2 RectTransform::RootSize() { return Run::Current().rootSize; }
void RectTransform::SetRootSize(Vec2 size) { Run::Current().rootSize = size; }

namespace {
// A root, or a child of a plain Transform, is laid out in the root area centred on the origin: 720
// by 1280 gives x -360 and y -640.
Rect ParentRect(const RectTransform& rt) {
  if (auto* p = rt.parent())
    if (auto* prt = dynamic_cast<RectTransform*>(p)) return prt->rect();
  Vec2 s = RectTransform::RootSize();
  return {-s.x / 2, -s.y / 2, s.x, s.y};
}
}  // namespace

Rect RectTransform::rect() const {
  Rect pr = ParentRect(*this);
  float w = (anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Affine2D RectTransform::LocalMatrix() const {
  Rect pr = ParentRect(*this);
  float minX = pr.x + anchorMin.x * pr.width, maxX = pr.x + anchorMax.x * pr.width;
  float minY = pr.y + anchorMin.y * pr.height, maxY = pr.y + anchorMax.y * pr.height;
  // The reference point lies between the anchors at the pivot's fraction. For a parent from -360
  // to 360, anchors 0 and 1 and pivot 0.25 give -180, to which the anchored position is added.
  float refX = minX + (maxX - minX) * pivot.x;
  float refY = minY + (maxY - minY) * pivot.y;
  return Affine2D::Translate(refX + anchoredPosition.x, refY + anchoredPosition.y) *
         Affine2D::Rotate(localEulerAngles.z) * Affine2D::Scale(localScale.x, localScale.y);
}

// The distance from the lower anchor corner to the rectangle's lower corner, before rotation and
// scale. Position 10, size delta 100 and pivot 0.5 give -40, and offsetMax gives 60.
Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower corner and keeps the upper one. From -40 to -20 in the example above, d is 20:
// the size delta drops to 80 and the position rises to 20, so offsetMax is still 60.
void RectTransform::set_offsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  sizeDelta = sizeDelta - d;
  anchoredPosition = anchoredPosition + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

// The mirror case, with the lower corner fixed: raising offsetMax from 60 to 80 makes the size
// delta 120 and the position 20, which leaves offsetMin at -40.
void RectTransform::set_offsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  sizeDelta = sizeDelta + d;
  anchoredPosition = anchoredPosition + Vec2{d.x * pivot.x, d.y * pivot.y};
}

}  // namespace engine
