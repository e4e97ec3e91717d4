#pragma once
// The user's photos in the editor. One photo goes into the photo slots of the
// theme on show and of every theme miniature; several photos make a
// slideshow in the six photo slots of the transition on show and of every
// transition miniature, timed to share the song equally. The chosen pictures
// go into the selection state for the export.
//
// Photo files are read on the frame the load begins and decoded 0.1 s later;
// a multi-photo load fills the transition on show at 0.2 s and the
// miniatures at 0.3 s. Each multi-photo load carries a number: the work of a
// load overtaken by a newer one changes nothing, so the set the user chose
// last is the one shown and exported. A photo that cannot be read is logged
// and left out. A photo in several slots (or chosen again) is decoded once
// while its picture is still in use: each slot gets its own sprite of it.

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace quib {

class ImageLoader : public engine::Component {
  QUIB_COMPONENT(ImageLoader)

 public:
  static engine::Ref<ImageLoader> instance;

  // The current photo set in slot order; a photo that failed is missing.
  std::vector<engine::AssetPtr<engine::SpriteAsset>> pathSprites;
  // Set by every single-photo load; the next one opens the theme panel first.
  bool isFromAndroid = false;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  // One photo, for the theme on show and the theme miniatures.
  void GetSelectedImgPath(const std::string& imgPath);
  // Several photos joined by "?", for the transition on show and its miniatures.
  void GetSelectedMultipleImagePath(const std::string& imagesPath);
  void LoadPhoto(const engine::AssetPtr<engine::SpriteAsset>& sprite);
  void LoadImagesInPreview(const engine::AssetPtr<engine::SpriteAsset>& sprite);
  void LoadFrameImagesInPreview(const engine::AssetPtr<engine::SpriteAsset>& sprite);
  // The host's "the photo choice ended without a new photo": undoes what
  // opening it did (loading cover, muted song) and restarts a slideshow.
  void NothingIsChanged();
  // The host's "the photo choice ended without a change": unmutes the song.
  void OnNotChangeInImage();

  engine::Routine LoadImage(std::string str);
  engine::Routine SetImageInsideMainPreview(std::vector<float> lstOfFloat);
  engine::Routine setImageIntpTranscationManager(std::vector<float> lstOfFloat);

  // Reads one photo file into a sprite (whole picture, pivot at the centre,
  // 100 pixels per unit): the bytes now, the picture 0.1 s later. Logs
  // "Err 1 : " or "Err 2 : " and gives no sprite on failure.
  engine::Routine ReadPhoto(std::string path, engine::AssetPtr<engine::SpriteAsset>& out);
  // Appends the photo to `pathSprites` unless a newer multi-photo load began meanwhile.
  engine::Routine LoadImageFromGivenPath(std::string path);

  // Multi-photo loads begun; each load's work checks it is still the newest.
  uint64_t photoSetLoads() const { return photoSets_; }

 private:
  using PhotoKey = std::tuple<std::string, size_t, size_t>;  // file, size, hash of the bytes
  // The picture of these bytes: one still in use or on its way, else a
  // decode begun now on a thread of its own.
  std::shared_future<engine::TexturePtr> DecodePhoto(const PhotoKey& key, std::vector<uint8_t> bytes);
  // Its decode has ended: the picture is kept (weakly) for later reads.
  void Decoded(const PhotoKey& key, const engine::TexturePtr& texture);

  uint64_t photoSets_ = 0;
  std::map<PhotoKey, std::weak_ptr<const engine::Texture>> decoded_;
  std::map<PhotoKey, std::shared_future<engine::TexturePtr>> decoding_;
};

}  // namespace quib
