#include "engine/view/RenderSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Drawable.h"
#include "engine/ui/LayoutController.h"
#include "engine/view/LightRegistry.h"
#include "engine/view/ShaderGlobals.h"

namespace engine {
namespace {

RenderSystem* gCurrent = nullptr;

// Root canvases (no canvas above them) of the active trees, in hierarchy order.
void CollectRootCanvases(GameObject& o, std::vector<Canvas*>& out) {
  if (!o.activeSelf()) return;
  if (auto* c = o.GetComponent<Canvas>()) {
    if (c->enabled()) out.push_back(c);
    return;
  }
  for (auto& ch : o.children()) CollectRootCanvases(*ch, out);
}

void CollectCameras(GameObject& o, std::vector<Camera*>& out) {
  if (!o.activeSelf()) return;
  for (auto* c : o.GetComponents<Camera>())
    if (c->enabled()) out.push_back(c);
  for (auto& ch : o.children()) CollectCameras(*ch, out);
}

void RunLayout(GameObject& o) {
  if (!o.activeSelf()) return;
  for (auto& c : o.components())
    if (auto* l = dynamic_cast<LayoutController*>(c.get()); l && c->enabled()) l->ApplyLayout();
  for (size_t i = 0; i < o.children().size(); ++i) RunLayout(*o.children()[i]);
}

}  // namespace

// The depth-first walk of one pass: a camera's (culling by layer, entering
// only canvases that this camera draws) or the overlay pass (one canvas).
struct RenderSystem::Walk {
  Engine& engine;
  DrawContext& ctx;
  const Camera* camera;  // null in the overlay pass
  int targetWidth, targetHeight;

  void Visit(GameObject& o, bool insideCanvas) {
    if (!o.activeSelf()) return;
    const Affine2D savedMap = ctx.worldToTarget;
    const float savedAlpha = ctx.alpha;
    if (!insideCanvas) {
      if (Canvas* c = o.GetComponent<Canvas>()) {
        // A disabled canvas hides its whole tree.
        if (!c->enabled()) return;
        if (c->DrawsAsOverlay()) {
          if (camera) return;
          ctx.worldToTarget = c->CanvasToTarget(targetWidth, targetHeight);
        } else if (c->renderMode == RenderMode::ScreenSpaceCamera) {
          if (!camera || c->worldCamera.Get() != camera) return;
          ctx.worldToTarget = c->CanvasToTarget(targetWidth, targetHeight);
        }
        insideCanvas = true;
      }
    }
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled())
      ctx.alpha = g->ignoreParentGroups ? g->alpha : ctx.alpha * g->alpha;
    if (ctx.alpha > 0 && (!camera || camera->SeesLayer(o.layer))) {
      for (size_t i = 0; i < o.components().size(); ++i) {
        auto* d = dynamic_cast<Drawable*>(o.components()[i].get());
        if (d && d->enabled()) engine.Guard(d, "Draw", [&] { d->Draw(ctx); });
      }
    }
    if (ctx.alpha > 0)
      for (size_t i = 0; i < o.children().size(); ++i) Visit(*o.children()[i], insideCanvas);
    ctx.worldToTarget = savedMap;
    ctx.alpha = savedAlpha;
  }
};

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), renderer_([](const std::string& line) { Log::Write(line); }) {
  gCurrent = this;
  systemToken_ = engine_.AddSystem(FramePhase::Render, [this] { Render(); });
}

RenderSystem::~RenderSystem() {
  if (Engine::TryGet() == &engine_) engine_.RemoveSystem(systemToken_);
  if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

int RenderSystem::AddCameraRenderedHook(CameraHook hook) {
  hooks_.push_back({nextHook_, std::move(hook)});
  return nextHook_++;
}

void RenderSystem::RemoveCameraRenderedHook(int token) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == token; }), hooks_.end());
}

void RenderSystem::Layout(const std::vector<GameObject*>& roots) {
  std::vector<Canvas*> canvases;
  for (auto* r : roots) CollectRootCanvases(*r, canvases);
  // The first screen canvas with a scaler sets the units of all of them.
  canvasScale_ = 1;
  for (auto* c : canvases)
    if (c->renderMode != RenderMode::WorldSpace)
      if (auto* s = c->GetComponent<CanvasScaler>(); s && s->enabled()) {
        canvasScale_ = s->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        break;
      }
  if (canvasScale_ <= 0) canvasScale_ = 1;
  const Vec2 root{Screen::width() / canvasScale_, Screen::height() / canvasScale_};
  RectTransform::SetRootSize(root);
  for (auto* c : canvases) c->DriveRect(root);
  for (auto* r : roots) RunLayout(*r);
}

void RenderSystem::Render() {
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  if (screen_.width != w || screen_.height != h) screen_ = Image(w, h);
  for (auto& [name, value] : Shader::Globals()) renderer_.SetGlobalFloat(name, value);
  renderer_.SetLights(LightRegistry::Collect());

  const std::vector<GameObject*> roots = engine_.Roots();
  Layout(roots);

  std::vector<Camera*> cameras;
  for (auto* r : roots) CollectCameras(*r, cameras);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    const bool ta = static_cast<bool>(a->targetTexture), tb = static_cast<bool>(b->targetTexture);
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  // The screen starts black unless its first camera clears all of it anyway.
  auto firstOnScreen = std::find_if(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->targetTexture; });
  const bool screenCleared = firstOnScreen != cameras.end() &&
                             ((*firstOnScreen)->clearFlags == CameraClearFlags::SolidColor ||
                              (*firstOnScreen)->clearFlags == CameraClearFlags::Skybox);
  if (!screenCleared) {
    Painter p(renderer_, screen_);
    p.Clear(Color::Black());
  }
  for (auto* c : cameras) DrawCamera(*c, roots);
  DrawOverlays(roots);
  renderer_.EndFrame();
}

void RenderSystem::DrawCamera(Camera& camera, const std::vector<GameObject*>& roots) {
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
  {
    Painter p(renderer_, *drawInto);
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
      p.Clear(camera.backgroundColor);
    DrawContext ctx{renderer_, p, camera.WorldToTarget(drawInto->width, drawInto->height), 1, &camera};
    Walk walk{engine_, ctx, &camera, drawInto->width, drawInto->height};
    for (auto* r : roots) walk.Visit(*r, false);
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
  for (auto& [token, hook] : std::vector(hooks_)) hook(camera, target);
}

void RenderSystem::DrawOverlays(const std::vector<GameObject*>& roots) {
  std::vector<Canvas*> canvases;
  for (auto* r : roots) CollectRootCanvases(*r, canvases);
  canvases.erase(std::remove_if(canvases.begin(), canvases.end(), [](Canvas* c) { return !c->DrawsAsOverlay(); }),
                 canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Painter p(renderer_, screen_);
  for (auto* c : canvases) {
    DrawContext ctx{renderer_, p, {}, 1, nullptr};
    Walk walk{engine_, ctx, nullptr, screen_.width, screen_.height};
    walk.Visit(c->gameObject(), false);
  }
}

}  // namespace engine

