#pragma once
// A line through a list of points, drawn with round joins and caps, its
// colour running from startColor to endColor. Points are in world space, or
// in the object's own space when useWorldSpace is off.

#include <vector>

#include "engine/ui/Drawable.h"

namespace engine {

class LineRenderer : public Drawable {
  QUIB_COMPONENT(LineRenderer)

 public:
  std::vector<Vec3> positions;
  float width = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
  bool additive = false;
  int32_t sortingOrder = 0;  // among the camera's sprites and canvases

  void Fields(FieldVisitor& v) override {
    Field(v, "positions", positions);
    Field(v, "width", width);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
    Field(v, "useWorldSpace", useWorldSpace);
    Field(v, "additive", additive);
    Field(v, "sortingOrder", sortingOrder);
  }
  int32_t SortingOrder() const override { return sortingOrder; }

  int positionCount() const { return static_cast<int>(positions.size()); }
  void set_positionCount(int count);
  // Bounds-checked: an index outside the points raises IndexOutOfRangeError.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;

  void Draw(DrawContext& ctx) override;
};

}  // namespace engine
