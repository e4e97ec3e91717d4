#include "engine/view/RenderSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Clipping.h"
#include "engine/ui/Drawable.h"
#include "engine/ui/LayoutController.h"
#include "engine/view/DrawOrder.h"
#include "engine/view/LightEmitter.h"
#include "engine/view/ShaderGlobals.h"

namespace engine {
namespace {

struct CurrentRender {
  RenderSystem* system = nullptr;
};
RenderSystem*& CurrentSlot() { return Run::Current().State<CurrentRender>().system; }

// The first component of a node with that part (GetComponent's choice).
template <class T>
T* First(const FrameIndex& index, const FrameIndex::Node& node, FramePart part) {
  for (uint32_t k = node.first; k < node.last; ++k)
    if (index.drawn[k].parts & PartBit(part)) return static_cast<T*>(index.drawn[k].component);
  return nullptr;
}

// Root canvases (no canvas above them) of the active trees, in hierarchy
// order, as their nodes.
std::vector<uint32_t> RootCanvases(const FrameIndex& index) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < index.nodes.size();) {
    if (auto* c = First<Canvas>(index, index.nodes[i], FramePart::Canvas)) {
      if (c->enabled()) out.push_back(i);
      i = index.nodes[i].end;
    } else {
      ++i;
    }
  }
  return out;
}

Canvas* CanvasAt(const FrameIndex& index, uint32_t node) {
  return First<Canvas>(index, index.nodes[node], FramePart::Canvas);
}

}  // namespace

// One pass over the frame index (a camera's, culling by layer, or the
// overlay pass): its units in drawing order, each a canvas tree walked depth
// first or one object's drawables.
struct RenderSystem::Walk {
  Engine& engine;
  const FrameIndex& index;
  DrawContext& ctx;
  const Camera* camera;  // null in the overlay pass
  int targetWidth, targetHeight;
  uint64_t destroyEpoch = engine.destroyEpoch();

  // A draw call that destroyed something at once: look each object up again.
  bool Gone(const FrameIndex::Node& node) const {
    return destroyEpoch != engine.destroyEpoch() && objectdb::Find(node.id) != node.object;
  }

  void Pass() {
    const Rect whole = ctx.painter.ClipRect();
    const auto units = PassUnits(index, camera, targetWidth, targetHeight, destroyEpoch != engine.destroyEpoch());
    for (const DrawUnit& unit : units) {
      ctx.worldToTarget = unit.worldToTarget;
      ctx.alpha = unit.alpha;
      ctx.painter.SetClipRect(whole);
      Visit(unit.node, unit.canvas != nullptr, true);
    }
  }

  // A canvas tree from its root, or (outside canvases) the object alone.
  void Visit(uint32_t i, bool canvasTree, bool unitRoot) {
    const FrameIndex::Node& node = index.nodes[i];
    if (Gone(node)) return;
    GameObject& o = *node.object;
    if (!o.activeSelf()) return;
    if (!unitRoot)
      if (Canvas* c = First<Canvas>(index, node, FramePart::Canvas); c && SkippedInUnit(*c)) return;
    const float savedAlpha = ctx.alpha;
    const Rect savedClip = ctx.painter.ClipRect();
    if (auto* g = First<CanvasGroup>(index, node, FramePart::CanvasGroup); g && g->enabled())
      ctx.alpha = g->ignoreParentGroups ? g->alpha : ctx.alpha * g->alpha;
    if (canvasTree)
      for (uint32_t k = node.first; k < node.last; ++k)
        if (index.drawn[k].parts & PartBit(FramePart::Clip))
          if (const RectTransform* rt = dynamic_cast<SubtreeClip*>(index.drawn[k].component)->ClipRect())
            ctx.painter.IntersectClipRect(RectPixels(*rt, ctx.worldToTarget));
    if (ctx.alpha > 0 && (!camera || camera->SeesLayer(o.layer))) {
      ctx.painter.SetLightLayer(o.layer);
      for (uint32_t k = node.first; k < node.last; ++k) {
        const FrameIndex::Drawn& part = index.drawn[k];
        if (!(part.parts & PartBit(FramePart::Draw))) continue;
        if (destroyEpoch != engine.destroyEpoch() && objectdb::Find(part.id) != part.component) continue;
        auto* d = static_cast<Drawable*>(part.component);
        if (d->enabled()) engine.Guard(d, "Draw", [&] { d->Draw(ctx); });
      }
      ctx.painter.SetLightLayer(-1);
    }
    if (canvasTree && ctx.alpha > 0)
      for (uint32_t j = i + 1; j < node.end; j = index.nodes[j].end) Visit(j, true, false);
    ctx.alpha = savedAlpha;
    ctx.painter.SetClipRect(savedClip);
  }
};

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), renderer_([](const std::string& line) { Log::Write(line); }) {
  CurrentSlot() = this;
  systemToken_ = engine_.AddSystem(FramePhase::Render, [this] { Render(); });
}

RenderSystem::~RenderSystem() {
  if (Engine::TryGet() == &engine_) engine_.RemoveSystem(systemToken_);
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

RenderSystem* RenderSystem::Current() { return CurrentSlot(); }

int RenderSystem::AddCameraRenderedHook(CameraHook hook) {
  hooks_.push_back({nextHook_, 0, std::move(hook)});
  return nextHook_++;
}

int RenderSystem::AddCameraRenderedHook(const Camera& camera, CameraHook hook) {
  hooks_.push_back({nextHook_, camera.Id(), std::move(hook)});
  return nextHook_++;
}

void RenderSystem::RemoveCameraRenderedHook(int token) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.token == token; }), hooks_.end());
}

void RenderSystem::Layout() {
  const FrameIndex& index = engine_.Index();
  const std::vector<uint32_t> canvases = RootCanvases(index);
  // The first screen canvas with a scaler sets the units of all of them.
  canvasScale_ = 1;
  for (uint32_t node : canvases) {
    Canvas* c = CanvasAt(index, node);
    if (c->renderMode != RenderMode::WorldSpace)
      if (auto* s = c->GetComponent<CanvasScaler>(); s && s->enabled()) {
        canvasScale_ = s->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        break;
      }
  }
  if (canvasScale_ <= 0) canvasScale_ = 1;
  const Vec2 root{Screen::width() / canvasScale_, Screen::height() / canvasScale_};
  RectTransform::SetRootSize(root);
  for (uint32_t node : canvases) {
    Canvas* c = CanvasAt(index, node);
    // A camera canvas drawn into a texture lays out in that texture's size,
    // whatever the screen: the preview and the export look the same anywhere.
    const Camera* cam = c->renderMode == RenderMode::ScreenSpaceCamera ? c->worldCamera.Get() : nullptr;
    if (cam && cam->targetTexture && cam->targetTexture->width() > 0 && cam->targetTexture->height() > 0) {
      const float tw = float(cam->targetTexture->width()), th = float(cam->targetTexture->height());
      float scale = 1;
      if (auto* s = c->GetComponent<CanvasScaler>(); s && s->enabled()) scale = s->ScaleFor(tw, th);
      if (!(scale > 0)) scale = 1;
      c->DriveRect({tw / scale, th / scale});
    } else {
      c->DriveRect(root);
    }
  }
  // Layout controllers are few; the cast finds the interface beside Component.
  engine_.ForEachIn(FramePart::Layout, [](Component* c) { dynamic_cast<LayoutController*>(c)->ApplyLayout(); });
}

void RenderSystem::Render() {
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  if (screen_.width != w || screen_.height != h) screen_ = Image(w, h);
  for (auto& [name, value] : Shader::Globals()) renderer_.SetGlobalFloat(name, value);
  renderer_.SetLights(CollectLights(engine_));

  Layout();

  const FrameIndex& index = engine_.Index();
  Engine::IndexWalk hold(engine_);
  std::vector<Camera*> cameras;
  for (const auto& m : index.Of(FramePart::Camera))
    if (m.component->enabled()) cameras.push_back(static_cast<Camera*>(m.component));
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    const bool ta = static_cast<bool>(a->targetTexture), tb = static_cast<bool>(b->targetTexture);
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  // Unseen, the screen is drawn only as far as a hook takes a camera's picture
  // of it; what a later screen camera would add, nobody sees.
  if (!screenShown_) {
    auto taken = std::find_if(cameras.rbegin(), cameras.rend(), [&](const Camera* c) {
      return !c->targetTexture && std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) {
        return h.camera == 0 || h.camera == c->Id();
      });
    });
    cameras.erase(std::remove_if(taken.base(), cameras.end(), [](const Camera* c) { return !c->targetTexture; }),
                  cameras.end());
  }
  // The screen starts black unless its first camera clears all of it anyway.
  auto firstOnScreen = std::find_if(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->targetTexture; });
  const bool screenCleared = firstOnScreen != cameras.end() &&
                             ((*firstOnScreen)->clearFlags == CameraClearFlags::SolidColor ||
                              (*firstOnScreen)->clearFlags == CameraClearFlags::Skybox);
  if (!screenCleared && (screenShown_ || firstOnScreen != cameras.end())) {
    Painter p(renderer_, screen_);
    p.Clear(Color::Black());
  }
  std::vector<ObjectId> ids;
  for (auto* c : cameras) ids.push_back(c->Id());
  for (size_t i = 0; i < cameras.size(); ++i)
    if (objectdb::Find(ids[i]) == cameras[i]) DrawCamera(*cameras[i], index);
  // No camera's picture holds the overlays: unseen, they are left out.
  if (screenShown_) DrawOverlays(index);
  renderer_.EndFrame();
}

void RenderSystem::DrawCamera(Camera& camera, const FrameIndex& index) {
  const ObjectId id = camera.Id();
  Image& target = camera.targetTexture ? camera.targetTexture->Target() : screen_;
  std::vector<CameraFilter*> filters;
  for (auto& c : camera.gameObject().components())
    if (auto* f = dynamic_cast<CameraFilter*>(c.get()); f && c->enabled()) filters.push_back(f);

  // With a filter the camera draws into a copy of its target, so what it
  // leaves uncleared is still what lay beneath.
  Image* drawInto = &target;
  if (!filters.empty()) {
    scratch_ = target;
    drawInto = &scratch_;
  }
  // A render texture drawn by this camera alone keeps track of where it holds anything.
  TileMask* coverage = camera.targetTexture ? &camera.targetTexture->TargetCoverage() : nullptr;
  if (coverage && !filters.empty()) coverage->SetAll(target.width, target.height);
  {
    Painter p(renderer_, *drawInto);
    if (coverage && filters.empty()) p.TrackCoverage(coverage);
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
      p.Clear(camera.backgroundColor);
    DrawContext ctx{renderer_, p, camera.WorldToTarget(drawInto->width, drawInto->height), 1, &camera};
    Walk walk{engine_, index, ctx, &camera, drawInto->width, drawInto->height};
    walk.Pass();
  }
  for (size_t i = 0; i < filters.size(); ++i) {
    const bool last = i + 1 == filters.size();
    Image& out = last ? target : (scratch2_.width == target.width && scratch2_.height == target.height
                                      ? scratch2_
                                      : (scratch2_ = Image(target.width, target.height)));
    {
      Painter p(renderer_, out);
      auto* owner = dynamic_cast<Component*>(filters[i]);
      engine_.Guard(owner, "OnRenderImage", [&] { filters[i]->OnRenderImage(scratch_, p); });
    }
    if (!last) std::swap(scratch_, scratch2_);
  }
  // A hook or filter may have destroyed the camera; look it up again.
  if (!objectdb::Find(id)) return;
  for (auto& hook : std::vector(hooks_))
    if (hook.camera == 0 || hook.camera == id) hook.call(camera, target);
}

void RenderSystem::DrawOverlays(const FrameIndex& index) {
  Painter p(renderer_, screen_);
  DrawContext ctx{renderer_, p, {}, 1, nullptr};
  Walk walk{engine_, index, ctx, nullptr, screen_.width, screen_.height};
  walk.Pass();
}

}  // namespace engine

