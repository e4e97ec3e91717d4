/*
 * Flattens the frame index into the list of units one pass draws. PassUnits starts World at each
 * top node; World descends through plain objects until it meets a canvas, then hands that subtree
 * to Inside, which looks only for nested canvases that override sorting. Both append to the shared
 * units vector in hierarchy order, carrying the group state down by value, and a stable sort on
 * the order then finishes the list.
 */
#include "engine/view/DrawOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Drawable.h"

namespace engine {
namespace {

struct Collect {
  const FrameIndex& index;
  const Camera* camera;
  int width, height;
  bool lookUp;  // something was destroyed since the index was built
  std::vector<DrawUnit> units;

  // The indexed pointer may be stale after a destroy, so it is compared with what the id finds
  // before anything follows it.
  bool Live(const FrameIndex::Node& node) const { return !lookUp || objectdb::Find(node.id) == node.object; }

  template <class T>
  T* First(const FrameIndex&, const FrameIndex::Node& node, FramePart part) const {
    for (uint32_t k = node.first; k < node.last; ++k)
      if (index.drawn[k].parts & PartBit(part)) {
        // A destroyed component is passed over, and the next one with the same part can still
        // answer.
        if (lookUp && objectdb::Find(index.drawn[k].id) != index.drawn[k].component) continue;
        return static_cast<T*>(index.drawn[k].component);
      }
    return nullptr;
  }

  struct Groups {
    float alpha = 1;
    bool blocks = true;
  };

  // Alphas multiply downwards: 0.5 above and 0.5 here give 0.25, or 0.5 when this group ignores
  // its parents.
  static Groups Enter(const CanvasGroup* g, Groups above) {
    if (!g || !g->enabled()) return above;
    if (g->ignoreParentGroups) return {g->alpha, g->blocksRaycasts};
    return {above.alpha * g->alpha, above.blocks && g->blocksRaycasts};
  }

  void Add(uint32_t i, const Canvas* canvas, int32_t order, const Affine2D& map, Groups g) {
    units.push_back({i, canvas, order, map, g.alpha, g.blocks});
  }

  // Outside canvases.
  void World(uint32_t i, Groups groups) {
    const FrameIndex::Node& node = index.nodes[i];
    if (!Live(node) || !node.object->activeSelf()) return;
    if (Canvas* c = First<Canvas>(index, node, FramePart::Canvas)) {
      if (!c->enabled()) return;
      Affine2D map;
      if (c->DrawsAsOverlay()) {
        if (camera) return;
        map = c->CanvasToTarget(width, height);
      } else if (c->renderMode == RenderMode::ScreenSpaceCamera) {
        if (!camera || c->worldCamera.Get() != camera) return;
        map = c->CanvasToTarget(width, height);
      } else {
        if (!camera) return;
        map = camera->WorldToTarget(width, height);
      }
      // The unit gets the groups above the canvas without its own, which the drawing walk applies;
      // adding it here would count a 0.5 group twice. Inside does get it, since nested units lie
      // below it.
      Add(i, c, c->sortingOrder, map, groups);
      Inside(i, map, Enter(First<CanvasGroup>(index, node, FramePart::CanvasGroup), groups), true);
      return;
    }
    const Groups own = Enter(First<CanvasGroup>(index, node, FramePart::CanvasGroup), groups);
    if (own.alpha <= 0) return;
    if (camera)
      if (auto* d = First<Drawable>(index, node, FramePart::Draw))
        Add(i, nullptr, d->SortingOrder(), camera->WorldToTarget(width, height), groups);
    // A node's end is the index just past its subtree, so this steps from sibling to sibling.
    for (uint32_t j = i + 1; j < node.end; j = index.nodes[j].end) World(j, own);
  }

  // Below a canvas: only the nested canvases that sort themselves are units.
  void Inside(uint32_t i, const Affine2D& map, Groups groups, bool root) {
    const FrameIndex::Node& node = index.nodes[i];
    if (!root) {
      if (!Live(node) || !node.object->activeSelf()) return;
      if (Canvas* c = First<Canvas>(index, node, FramePart::Canvas)) {
        if (!c->enabled()) return;
        // No return after adding: a canvas deeper down may override sorting too and needs a unit
        // of its own.
        if (c->overrideSorting) Add(i, c, c->sortingOrder, map, groups);
      }
      groups = Enter(First<CanvasGroup>(index, node, FramePart::CanvasGroup), groups);
    }
    if (groups.alpha <= 0) return;
    for (uint32_t j = i + 1; j < node.end; j = index.nodes[j].end) Inside(j, map, groups, false);
  }
};

}  // namespace

bool SkippedInUnit(const Canvas& nested) { return !nested.enabled() || nested.overrideSorting; }

std::vector<DrawUnit> PassUnits(const FrameIndex& index, const Camera* camera, int targetWidth, int targetHeight,
                                bool lookUp) {
  Collect c{index, camera, targetWidth, targetHeight, lookUp, {}};
  for (uint32_t i = 0; i < index.nodes.size(); i = index.nodes[i].end) c.World(i, {});
  std::stable_sort(c.units.begin(), c.units.end(),
                   [](const DrawUnit& a, const DrawUnit& b) { return a.order < b.order; });
  // A member of a local is not moved implicitly; without std::move the vector would be copied.
  return std::move(c.units);
}

}  // namespace engine
