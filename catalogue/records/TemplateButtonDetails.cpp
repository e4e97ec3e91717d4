/*
 * Names the button's stored fields and its running state for the engine's visitors, and classifies
 * thumbnail addresses.
 */
#include "catalogue/records/TemplateButtonDetails.h"

namespace quib {

engine::Event<TemplateButtonDetails*> TemplateButtonDetails::madeAvailable;

void TemplateButtonDetails::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "SelectParticleButton", SelectParticleButton);
  Field(v, "UnlockButton", UnlockButton);
  Field(v, "downloadButton", downloadButton);
  Field(v, "downloadPercentage", downloadPercentage);
  Field(v, "ParticleName", ParticleName);
  Field(v, "Border", Border);
  Field(v, "Thumbnail", Thumbnail);
  Field(v, "_IsBundle", _IsBundle);
  Field(v, "_NewTag", _NewTag);
  Field(v, "_IsThumbnailLoaded", _IsThumbnailLoaded);
  Field(v, "_ThumbnailPath", _ThumbnailPath);
  Field(v, "uniqueId", uniqueId);
  Field(v, "isWebUrl", isWebUrl);
  Field(v, "dwldThumbCompletePath", dwldThumbCompletePath);
  Field(v, "tempalteDownloadPath", tempalteDownloadPath);
  Field(v, "isLocked", isLocked);
}

// Visits the two in-progress flags, which Fields leaves out; they also keep a second download from
// starting while one runs.
void TemplateButtonDetails::RuntimeState(engine::FieldVisitor& v) {
  engine::Field(v, "downloading", downloading_);
  engine::Field(v, "thumbnailDownloading", thumbDownloading_);
}

bool TemplateButtonDetails::IsWebUrl(const std::string& url) {
  // The answer is kept as well as returned: StartToLoadThumb later reads isWebUrl to choose
  // between downloading and reading a local file.
  isWebUrl = url.starts_with("http://") || url.starts_with("https://");
  return isWebUrl;
}

}  // namespace quib
