#pragma once
// One button of the editor's template strip: its parts (set on the button
// template), which template it stands for, and the state of its thumbnail
// and download.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
class AsyncOperation;
}

namespace quib {

class TemplateButtonDetails : public engine::Component {
  QUIB_COMPONENT(TemplateButtonDetails)

 public:
  engine::Ref<engine::Button> SelectParticleButton;
  engine::Ref<engine::Button> UnlockButton;
  engine::Ref<engine::Button> downloadButton;
  engine::Ref<engine::Text> downloadPercentage;
  engine::Ref<engine::Text> ParticleName;
  engine::Ref<engine::UiImage> Border;
  engine::Ref<engine::UiImage> Thumbnail;
  bool _IsBundle = false;
  engine::Ref<engine::UiImage> _NewTag;
  bool _IsThumbnailLoaded = false;
  std::string _ThumbnailPath;
  int32_t uniqueId = 0;
  bool isWebUrl = false;
  std::string dwldThumbCompletePath;
  std::string tempalteDownloadPath;
  bool isLocked = false;

  // Raised when a catalogue button joins the templates the shuffle may pick;
  // the strip's list sits above these records and listens here.
  static engine::Event<TemplateButtonDetails*> madeAvailable;
  // The editor's reference point for the nearness check; the editor sits
  // above these records, so the catalogue registers this. Null: no point.
  static std::function<engine::GameObject*()> referencePoint;

  // The largest bundle a server may send, whatever length it claims.
  uint64_t maxBundleBytes = 256ull << 20;
  // The largest thumbnail.
  uint64_t maxThumbnailBytes = 16ull << 20;
  // A download that receives nothing for this long has failed.
  double stallSeconds = 30;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override { IsWebUrl(_ThumbnailPath); }
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  bool IsWebUrl(const std::string& url);

  // Thumbnails.
  void StartToLoadThumb();
  engine::Routine LoadThumbRoutine(std::string path, engine::Ref<engine::UiImage> img);
  void LoadThumbnail();
  void StopInvoke();

  // Downloads: the bundle of a catalogue template and a web thumbnail.
  void DownloadWebTemplate(const std::string& downloadWebUrl, const std::string& prefbName, int16_t _id,
                           const std::string& _downloadPath, engine::Text* _percentageTxt,
                           engine::GameObject* _templateInfo, bool isLocked);
  engine::Routine DownloadAsset(std::string url);
  virtual void OnAssetBundleDownloaded();
  void LoadThumbnailFromWeb();
  engine::Routine LoadTextureFormPath();
  void Operation_completed(engine::AsyncOperation& op);
  virtual void OnThumbnailDownloaded(int32_t _uniqueId);
  engine::Routine LoadThumbnailAfterSomeTime();

  bool downloading() const { return downloading_; }
  bool thumbnailDownloading() const { return thumbDownloading_; }

 private:
  bool downloading_ = false;
  bool thumbDownloading_ = false;
  // Written beside the target until it has been checked; removed if this
  // button goes first.
  std::string partialBundle_;
  std::string partialThumb_;
};

}  // namespace quib
