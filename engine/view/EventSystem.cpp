/*
 * Plays queued gestures onto buttons, sliders and scroll views, and tells what lies under a pixel.
 * On the Input phase Step works on the front gesture: Down once, Move every frame, and Up on the
 * last frame before it is popped. Down stores the ids of the button and the drag target, and the
 * later steps look them up again, so a component destroyed midway is left alone. Hit tests go
 * through RaycastAt, which takes its canvases from PassUnits so that the order matches the
 * drawing.
 */
#include "engine/view/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Clipping.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/view/DrawOrder.h"

namespace engine {
namespace {

// The system built last; an older one being destroyed leaves it in place.
EventSystem* gCurrent = nullptr;

// A finger that moves this far (screen pixels) from where it went down drags.
constexpr float kDragThreshold = 10;

// A canvas tree as it reaches the screen, in the render system's order.
struct ScreenCanvas {
  GameObject* root;
  Affine2D worldToScreen;
  const Camera* camera;  // null for overlays
  float alpha;           // of the groups above the root
  bool blocks;
};

// The canvas units of what the render system draws on the screen: cameras
// without a target by depth, then the overlay pass.
std::vector<ScreenCanvas> ScreenCanvases(Engine& engine) {
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  const FrameIndex& index = engine.Index();
  std::vector<const Camera*> cameras;
  for (const auto& m : index.Of(FramePart::Camera)) {
    auto* c = static_cast<const Camera*>(m.component);
    if (c->enabled() && !c->targetTexture) cameras.push_back(c);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The null camera stands for the overlay pass. Coming last, its canvases are visited last and
  // win over those of the cameras.
  cameras.push_back(nullptr);
  std::vector<ScreenCanvas> out;
  for (const Camera* cam : cameras)
    for (const DrawUnit& u : PassUnits(index, cam, w, h))
      if (u.canvas) out.push_back({index.nodes[u.node].object, u.worldToTarget, cam, u.alpha, u.blocksRaycasts});
  return out;
}

// Whether a clip component on `o` cuts `pixel` away.
bool ClippedOut(const GameObject& o, const Affine2D& worldToScreen, Vec2 pixel) {
  for (auto& c : o.components()) {
    auto* clip = dynamic_cast<const SubtreeClip*>(c.get());
    const RectTransform* rt = clip ? clip->ClipRect() : nullptr;
    if (rt && !RectContains(*rt, worldToScreen, pixel)) return true;
  }
  return false;
}

struct Hit {
  GameObject* object = nullptr;
  Affine2D worldToScreen;
};

// Depth first in drawing order: the last target found is the topmost.
void Visit(GameObject& o, const ScreenCanvas& sc, Vec2 pixel, bool blocks, Hit& hit) {
  if (!o.activeSelf()) return;
  if (&o != sc.root)
    if (auto* c = o.GetComponent<Canvas>(); c && SkippedInUnit(*c)) return;
  // The flag is passed by value, so a group affects its own subtree and not its siblings.
  if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled())
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  // A clip cuts off the object that carries it as well as its children.
  if (ClippedOut(o, sc.worldToScreen, pixel)) return;
  // The layer test covers this object alone; children on a layer the camera sees are still visited
  // below.
  if (blocks && (!sc.camera || sc.camera->SeesLayer(o.layer)))
    if (auto* rt = o.rectTransform())
      for (auto& c : o.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->enabled() && g->raycastTarget && RectContains(*rt, sc.worldToScreen, pixel)) {
          hit = {&o, sc.worldToScreen};
          break;
        }
      }
  for (size_t i = 0; i < o.children().size(); ++i) Visit(*o.children()[i], sc, pixel, blocks, hit);
}

Hit RaycastAt(Engine& engine, Vec2 pixel) {
  Hit hit;
  for (const ScreenCanvas& sc : ScreenCanvases(engine)) Visit(*sc.root, sc, pixel, sc.blocks, hit);
  return hit;
}

// Starts at the object itself and climbs; a disabled component does not end the search.
template <class T>
T* Nearest(GameObject* o) {
  for (; o; o = o->parent())
    if (auto* c = o->GetComponent<T>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// The nearest slider or scroll view above the target: what a drag moves.
Component* DragTarget(GameObject* o) {
  for (; o; o = o->parent()) {
    // On one object a slider goes before a scroll view; otherwise the nearer one wins, so a slider
    // inside a scroll view takes the drag.
    if (auto* s = o->GetComponent<Slider>(); s && s->isActiveAndEnabled()) return s;
    if (auto* s = o->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  gCurrent = this;
  // The callback holds this, so the destructor has to remove it while the engine still exists.
  systemToken_ = engine_.AddSystem(FramePhase::Input, [this] { Step(); });
}

EventSystem::~EventSystem() {
  if (Engine::TryGet() == &engine_) engine_.RemoveSystem(systemToken_);
  if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::Current() { return gCurrent; }

void EventSystem::Tap(Vec2 pixel) { Drag(pixel, pixel, 0); }

void EventSystem::Drag(Vec2 from, Vec2 to, double seconds) {
  Gesture g;
  g.from = from;
  g.to = to;
  g.last = from;
  const double step = engine_.fixedStep() > 0 ? engine_.fixedStep() : 1.0 / 30;
  // Half a second at the fallback step of 1/30 gives 15 frames. A tap rounds to 0 and is raised to
  // 1, which also keeps Step from dividing by zero.
  g.frames = int(std::clamp<double>(std::lround(seconds / step), 1, 1e6));
  queue_.push_back(g);
}

GameObject* EventSystem::Raycast(Vec2 pixel) const { return RaycastAt(engine_, pixel).object; }

void EventSystem::Step() {
  if (queue_.empty()) return;
  // A handler may queue another gesture meanwhile: push_back on a deque leaves references to its
  // elements valid.
  Gesture& g = queue_.front();
  if (g.step == 0) Down(g);
  ++g.step;
  // Counted after the increment, so four frames give 0.25, 0.5, 0.75 and 1, and the last move ends
  // at the target point.
  const float k = float(g.step) / float(g.frames);
  Move(g, g.from + (g.to - g.from) * k);
  if (g.step >= g.frames) {
    Up(g);
    queue_.pop_front();
  }
}

// Press and drag can both be set, as for a button in a scroll view; Move decides between them by
// distance. The transform found here serves the whole gesture. A slider jumps to the finger at
// once, while a scroll view waits for the drag to begin.
void EventSystem::Down(Gesture& g) {
  const Hit hit = RaycastAt(engine_, g.from);
  g.worldToScreen = hit.worldToScreen;
  if (auto* b = Nearest<Button>(hit.object)) g.press = b->Id();
  Component* drag = DragTarget(hit.object);
  if (!drag) return;
  g.drag = drag->Id();
  if (auto* s = dynamic_cast<Slider*>(drag)) engine_.Guard(s, "OnPointerDown", [&] { s->PointAt(g.from, g.worldToScreen); });
}

void EventSystem::Move(Gesture& g, Vec2 at) {
  const Vec2 d = at - g.from;
  // The distance is a straight line from the start: (6, 8) gives 10 and starts a drag. Once
  // started it stays one, even if the finger returns. Without a drag target the press is kept
  // however far the finger goes.
  if (!g.dragging && std::hypot(d.x, d.y) >= kDragThreshold && g.drag) {
    g.dragging = true;
    g.press = 0;  // a drag is no tap
  }
  if (g.dragging) {
    auto* target = dynamic_cast<Component*>(objectdb::Find(g.drag));
    if (auto* s = dynamic_cast<Slider*>(target))
      engine_.Guard(s, "OnDrag", [&] { s->PointAt(at, g.worldToScreen); });
    else if (auto* v = dynamic_cast<ScrollRect*>(target))
      engine_.Guard(v, "OnDrag", [&] { v->Drag(at - g.last, g.worldToScreen); });
  }
  // Updated before the drag starts too, so a scroll view does not jump: at 4 pixels a frame the
  // drag begins at 12, and the first scroll is 4.
  g.last = at;
}

void EventSystem::Up(Gesture& g) {
  auto* pressed = dynamic_cast<Button*>(objectdb::Find(g.press));
  // Nothing was pressed, the press became a drag, or the button has been destroyed since.
  if (!pressed) return;
  // The click lands only if the finger lifts over the button it went down on.
  if (Nearest<Button>(RaycastAt(engine_, g.to).object) != pressed) return;
  engine_.Guard(pressed, "OnPointerClick", [&] { pressed->Press(); });
}

// Checks run from hidden to not interactable to covered, and the first that fails is the answer.
// The pixel is written only once the first two have passed.
std::optional<std::string> EventSystem::WhyNotPressable(const Button& button, Vec2* at) const {
  const GameObject& o = button.gameObject();
  auto* rt = o.rectTransform();
  if (!rt || !o.activeInHierarchy() || !button.enabled()) return "hidden";
  const ScreenCanvas* canvas = nullptr;
  const std::vector<ScreenCanvas> canvases = ScreenCanvases(engine_);
  // Climbs to the nearest ancestor that is a unit's root. The inner loop has no break, so a canvas
  // listed for several cameras resolves to its last, topmost entry.
  for (const GameObject* p = &o; p && !canvas; p = p->parent())
    for (const ScreenCanvas& sc : canvases)
      if (sc.root == p) canvas = &sc;
  if (!canvas || (canvas->camera && !canvas->camera->SeesLayer(o.layer))) return "hidden";
  // Faded out by its groups, or cut away by the masks above it and the screen's edges.
  float alpha = 1;
  Rect visible = RectPixels(*rt, canvas->worldToScreen);
  visible = Overlap(visible, {0, 0, float(Screen::width()), float(Screen::height())});
  bool groupsDone = false;
  for (const GameObject* p = &o; p; p = p->parent()) {
    // Multiplies upwards until a group ignores its parents: 0.5 here under such a group of 0.4
    // gives 0.2, and nothing higher counts.
    if (auto* g = p->GetComponent<CanvasGroup>(); g && g->enabled() && !groupsDone) {
      alpha *= g->alpha;
      groupsDone = g->ignoreParentGroups;
    }
    if (p != &o)
      if (auto clip = SubtreeClipPixels(*p, canvas->worldToScreen)) visible = Overlap(visible, *clip);
    // Leaves before the enabled test because PassUnits lists only enabled canvases as roots. The
    // groups above the root are already in the canvas's alpha, applied below.
    if (p == canvas->root) break;
    if (auto* c = p->GetComponent<Canvas>(); c && !c->enabled()) return "hidden";
  }
  if (!groupsDone) alpha *= canvas->alpha;
  if (alpha <= 0 || visible.Empty()) return "hidden";
  if (!button.IsInteractable()) return "not interactable";
  // The middle of the visible part, not of the button: one spanning x 0 to 100 but cut to 60 to
  // 100 is pressed at 80.
  const Vec2 centre{visible.x + visible.width / 2, visible.y + visible.height / 2};
  if (at) *at = centre;
  GameObject* hit = RaycastAt(engine_, centre).object;
  if (!hit) return "not a raycast target";
  // Compares the nearest button, not the object hit, so the button's own label does not count as
  // covering it.
  if (Nearest<Button>(hit) != &button) return "covered by " + hit->name;
  return std::nullopt;
}

}  // namespace engine
