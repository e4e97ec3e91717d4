#pragma once
// Placement of an object: local position, rotation (Euler degrees) and scale
// relative to its parent. A RectTransform adds the UI rectangle: anchors,
// pivot, anchored position and size delta, laid out inside the parent's rect;
// its position is the anchored position (localPosition keeps only z there),
// so move it through anchoredPosition or set_position.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  QUIB_COMPONENT(Transform)

 public:
  Vec3 localPosition;
  Vec3 localEulerAngles;  // degrees; z is the 2D rotation
  Vec3 localScale = Vec3::One();

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }

  Transform* parent() const;
  // Reparents; keeping world placement adjusts the local values so the
  // object stays where it is on screen.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;  // bounds-checked
  Transform* Find(const std::string& path) const;  // "a/b/c" below this
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();

  // Local → parent space, as a 2D affine (z ignored).
  virtual Affine2D LocalMatrix() const;
  // Local → world (root) space.
  Affine2D WorldMatrix() const;
  Vec3 position() const;
  void set_position(Vec3 world);
};

class RectTransform : public Transform {
  QUIB_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  void Fields(FieldVisitor& v) override;

  // The rectangle in local space (origin at the pivot), from the parent's rect.
  Rect rect() const;
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void set_offsetMin(Vec2 v);
  void set_offsetMax(Vec2 v);

  Affine2D LocalMatrix() const override;

  // Size of the root canvas area when this is a root (set by the canvas scaler).
  static Vec2 RootSize();
  static void SetRootSize(Vec2 size);
};

}  // namespace engine
