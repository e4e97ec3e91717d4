#pragma once
// One button of the editor's template strip: its parts (set on the button
// template), which template it stands for, and the state of its thumbnail
// and download.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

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

  void Fields(engine::FieldVisitor& v) override;
  void Start() override { IsWebUrl(_ThumbnailPath); }
  bool WantsUpdate() const override { return false; }

  bool IsWebUrl(const std::string& url);
};

}  // namespace quib
