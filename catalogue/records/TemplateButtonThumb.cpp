// A catalogue button's thumbnail, loaded only once the button comes near the
// visible part of the strip: a local file read straight away, a web address
// downloaded first.

#include <cmath>

#include "catalogue/records/TemplateButtonDetails.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace {
constexpr float kNearness = 810;  // units from the reference point
}

std::function<engine::GameObject*()> TemplateButtonDetails::referencePoint;

void TemplateButtonDetails::Methods(engine::MethodTable& t) {
  t.Method("StartToLoadThumb", [this] { StartToLoadThumb(); });
  t.Method("LoadThumbnail", [this] { LoadThumbnail(); });
}

void TemplateButtonDetails::Awake() { InvokeRepeating("StartToLoadThumb", 0.5f, 0.5f); }

void TemplateButtonDetails::StartToLoadThumb() {
  if (!_IsBundle || _IsThumbnailLoaded) return;
  engine::GameObject* point = referencePoint ? referencePoint() : nullptr;
  if (!point) return;
  const engine::Vec3 d = transform().position() - point->transform().position();
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (distance > kNearness) return;
  if (isWebUrl)
    LoadThumbnailFromWeb();
  else
    StartCoroutine(LoadThumbRoutine(_ThumbnailPath, Thumbnail), "LoadThumbRoutine");
}

void TemplateButtonDetails::LoadThumbnail() {
  StartCoroutine(LoadThumbRoutine(_ThumbnailPath, Thumbnail), "LoadThumbRoutine");
}

void TemplateButtonDetails::StopInvoke() { CancelInvoke("StartToLoadThumb"); }

engine::Routine TemplateButtonDetails::LoadThumbRoutine(std::string path, engine::Ref<engine::UiImage> img) {
  if (path.empty()) co_return;
  auto request = engine::WebRequest::Get("file:///" + path, engine::WebContent::Texture);
  request->Send(this);
  engine::WaitUntilDone done{request};
  co_await done;
  std::shared_ptr<engine::TextureAsset> texture;
  if (request->result() == engine::WebResult::Success)
    texture = request->texture();
  else
    PrintLog("Texture Loading Exception : " + request->error());
  if (texture) {
    try {
      img->sprite = std::make_shared<engine::SpriteAsset>(engine::Sprite::Whole(texture->texture()));
    } catch (const std::exception& e) {
      PrintLog(std::string("Failed to convert sprite : ") + e.what());
    }
  }
  // Given up as much as loaded: a local thumbnail is tried once.
  _IsThumbnailLoaded = true;
  StopInvoke();
}

}  // namespace quib
