/*
 * Turns photo paths from the host into sprites and puts them on the theme or transition on show
 * and on the miniatures. A single photo runs through LoadImage, which waits for ReadPhoto and
 * hands the sprite to LoadPhoto. A set is split into six slots: one coroutine per slot appends to
 * pathSprites, and two later ones fill the slideshows from that list. Both ways share ReadPhoto
 * and its two maps of finished and running decodes. The coroutines of a set copy photoSets_ when
 * they start and stop if it has changed after their wait.
 */
#include "editor/ImageLoader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>

#include "beat/TemplateDataD.h"
#include "composition/AudioHelperMain.h"
#include "composition/ImageSetupManager.h"
#include "composition/LyricalSync.h"
#include "editor/FrameManager.h"
#include "editor/SettingController.h"
#include "editor/ThemeDetails.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<ImageLoader> ImageLoader::instance;

namespace {

// The longest side a photo keeps: the preview and the export are 1280 tall,
// and a phone's 12-megapixel photo would otherwise hold 48 MB per slot.
constexpr int kPhotoSide = 2048;
// A slideshow has six photo slots, whatever the number of photos.
constexpr int kSlots = 6;

// Throws for an empty path, for a path that is not a regular file (a folder included) and for a
// file that cannot be opened. An empty file is no error here: it gives an empty vector, and the
// decoder has to judge it.
std::vector<uint8_t> ReadAllBytes(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) throw engine::ArgumentError("the photo's path is empty");
  std::error_code ec;
  // The overload with an error code reports a failed lookup as false, so it ends in the same "not
  // found" error instead of a filesystem exception.
  if (!fs::is_regular_file(path, ec))
    throw engine::EngineError("FileNotFoundException", "Could not find file '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw engine::EngineError("IOException", "cannot read '" + path + "'");
  return bytes;
}

engine::AudioSource& Song() { return *AudioHelperMain::instance->audioSourceAndroid; }

// Play starts the song from its beginning; the lyrics on show start over with
// it, or they would run ahead of the song by as far as it had played.
void PlayAndUnmute() {
  Song().Play();
  Song().mute = false;
  // There may be no template on show, or one whose synchroniser is of another type; the cast then
  // gives null and the song plays without a lyrics reset.
  if (auto* shown = TemplateDataD::instance.Get())
    if (auto* sync = dynamic_cast<LyricalSync*>(shown->_myLyricSynchronizer.Get())) sync->ResetAnimation();
}

void HideLoadingCover() { SettingController::instance->_PreviewLoadingPanel->SetActive(false); }

// Destroyed at the end of the frame, but gone for the rest of this one too,
// so a later step of the same message does not take it for the one on show.
void DestroyShown(engine::Ref<engine::GameObject>& shown) {
  if (auto* object = shown.Get()) engine::Engine::Get().Destroy(object);
  shown = nullptr;
}

void RestartSlideshows() {
  TransactionManager::instance->RestartTransactionInPreview();
  TransactionManager::instance->RestartTransactionInPrafab();
}

// The try surrounds the whole loop: the first miniature that throws ends the pass and is logged,
// and the caller still goes on to hide the cover and start the song.
void SetOnThemes(const std::vector<engine::Ref<ThemeDetails>>& previews,
                 const engine::AssetPtr<engine::SpriteAsset>& sprite) {
  try {
    for (const auto& preview : previews) preview->ForEachUserImage([&](engine::UiImage& image) { image.sprite = sprite; });
  } catch (const std::exception& e) {
    PrintLog("Err 4 : " + engine::Describe(e).message);
  }
}

}  // namespace

void ImageLoader::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "pathSprites", pathSprites);
  engine::Field(v, "isFromAndroid", isFromAndroid);
}

void ImageLoader::Methods(engine::MethodTable& t) {
  t.Host("NothingIsChanged", [this] { NothingIsChanged(); });
  t.Host("OnNotChangeInImage", [this] { OnNotChangeInImage(); });
}

void ImageLoader::GetSelectedImgPath(const std::string& imgPath) {
  auto& editor = *SettingController::instance;
  if (isFromAndroid) editor.ShowThemePanel(editor.bottomButtom.at(1).Get());
  isFromAndroid = true;
  ExportController::instance->selectedMultipleImage = false;
  // A single photo belongs to a theme, so the transition goes and, if no theme is on show, one is
  // drawn below. The multi-photo load does the reverse.
  DestroyShown(editor.selectedTranscation);
  if (!editor.selectedPrefabTheme) {
    // Theme 3 is never drawn; with fewer than five themes, among those that exist.
    auto& themes = *ThemeManager::instance;
    // An index must exist in both lists, since the prefab comes from one and its container from
    // the other. With three themes, 0, 1 and 2 qualify and 4 does not, so the draw is among three
    // entries; with none, no theme is placed.
    std::vector<size_t> drawable;
    for (size_t index : {0u, 1u, 2u, 4u})
      if (index < themes.lstOFThemePrefab.size() && index < themes.totalTheme.size()) drawable.push_back(index);
    if (!drawable.empty()) {
      const size_t index = drawable[static_cast<size_t>(
          engine::Engine::Get().RandomRange(0, static_cast<int>(drawable.size())))];
      themes.LoadPrefabTheme(themes.lstOFThemePrefab[index].Prefab(), *themes.totalTheme[index]);
    }
  }
  editor.themes->SetActive(true);
  editor.transactions->SetActive(false);
  if (editor.isPlaying) {
    engine::Time::set_timeScale(1);
    Song().Play();
  }
  StartCoroutine(LoadImage(imgPath), "LoadImage");
  editor.returnAssetLoading->SetActive(false);
}

// The sprite lives in this coroutine's frame, so the reference given to ReadPhoto stays valid
// through the wait. If the photo fails, the themes keep their old picture, but the song still
// restarts.
engine::Routine ImageLoader::LoadImage(std::string str) {
  engine::AssetPtr<engine::SpriteAsset> sprite;
  co_await ReadPhoto(str, sprite);
  if (sprite) LoadPhoto(sprite);
  PlayAndUnmute();
}

void ImageLoader::LoadPhoto(const engine::AssetPtr<engine::SpriteAsset>& sprite) {
  // Stored before the theme is touched, so the export has the new photo even when filling the
  // theme on show fails. Such a failure is logged and the miniatures are still filled.
  ExportController::instance->selectedImageSprite = sprite;
  try {
    auto& shown = *SettingController::instance->selectedPrefabTheme;
    auto* details = shown.GetComponent<ThemeDetails>();
    if (!details) throw engine::NullReferenceError("no ThemeDetails on theme '" + shown.name + "'");
    details->ForEachUserImage([&](engine::UiImage& image) {
      image.sprite = sprite;
      // Off and on again, so the slot's animation starts over with the photo.
      image.gameObject().SetActive(false);
      image.gameObject().SetActive(true);
    });
  } catch (const std::exception& e) {
    PrintLog("Err 3 : " + engine::Describe(e).message);
  }
  LoadImagesInPreview(sprite);
  LoadFrameImagesInPreview(sprite);
}

void ImageLoader::LoadImagesInPreview(const engine::AssetPtr<engine::SpriteAsset>& sprite) {
  SetOnThemes(ThemeManager::instance->prefabEffectDetails, sprite);
  HideLoadingCover();
  PlayAndUnmute();
}

void ImageLoader::LoadFrameImagesInPreview(const engine::AssetPtr<engine::SpriteAsset>& sprite) {
  // The frame panel may be absent; the cover is hidden and the song restarted all the same.
  if (FrameManager::instance) SetOnThemes(FrameManager::instance->prefabEffectDetails, sprite);
  HideLoadingCover();
  PlayAndUnmute();
}

void ImageLoader::GetSelectedMultipleImagePath(const std::string& imagesPath) {
  ++photoSets_;  // the reads and fills of an earlier set now change nothing
  auto& editor = *SettingController::instance;
  auto& selection = *ExportController::instance;
  editor._PreviewLoadingPanel->SetActive(true);
  PrintLog(imagesPath);
  engine::Time::set_timeScale(1);

  // Splits at each "?". A text without one gives a single part, even when it is empty, so parts
  // has at least one entry and the modulo below cannot divide by zero.
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t mark = imagesPath.find('?', from);
    parts.push_back(imagesPath.substr(from, mark == std::string::npos ? std::string::npos : mark - from));
    if (mark == std::string::npos) break;
    from = mark + 1;
  }
  selection.selectedImageCount = static_cast<int32_t>(parts.size());
  std::vector<std::string> slots;
  // Fewer than six photos repeat in order: a, b, c fill the slots as a, b, c, a, b, c, while
  // selectedImageCount stays 3. Of more than six, the first six are used.
  for (size_t k = 0; k < kSlots; ++k) slots.push_back(parts[k % parts.size()]);

  selection.selectedMultipleImage = true;
  editor.themes->SetActive(false);
  editor.transactions->SetActive(true);
  // A transition that cannot be applied is logged, and the load goes on: the miniatures and the
  // export still need the photos.
  try {
    DestroyShown(editor.selectedPrefabTheme);
    if (!editor.selectedTranscation) {
      auto& transitions = *TransactionManager::instance;
      if (transitions.lstOfTranscation.empty() || transitions.themeContainers.empty())
        throw engine::IndexOutOfRangeError("there is no transition to apply");
      transitions.OnClickToTransaction(transitions.lstOfTranscation[0].Object(), *transitions.themeContainers[0]);
    }
  } catch (const std::exception& e) {
    PrintLog("Found an error on GetSelectedMultipleImagePath() : " + engine::Describe(e).Description());
  }

  // Emptied before the coroutines start, because each of them appends to pathSprites; photos of
  // the earlier set would otherwise stay in front.
  selection.id.clear();
  pathSprites.clear();
  for (const auto& path : slots) StartCoroutine(LoadImageFromGivenPath(path), "LoadImageFromGivenPath");
  // Both timing lists are worked out now, for six slots and the song loaded at this moment, not
  // when the waits end.
  const auto& song = AudioHelperMain::instance->audioClip;
  StartCoroutine(setImageIntpTranscationManager(TransactionManager::instance->ManageTransaction(kSlots, song)),
                 "setImageIntpTranscationManager");
  StartCoroutine(SetImageInsideMainPreview(TransactionManager::instance->ManageTransaction(kSlots, song)),
                 "SetImageInsideMainPreview");
}

engine::Routine ImageLoader::SetImageInsideMainPreview(std::vector<float> lstOfFloat) {
  const uint64_t load = photoSets_;
  // Longer than the 0.1 s in ReadPhoto, so that the photos are in pathSprites first. It is a delay
  // and not a join: whatever the list holds when it ends is what gets shown.
  co_await engine::WaitForSeconds{0.2f};
  if (load != photoSets_) co_return;  // a newer set is on its way
  try {
    // A single photo chosen during the wait does not raise photoSets_, but it has destroyed the
    // transition and cleared selectedMultipleImage. Nothing is filled then, and the slideshows are
    // not restarted below.
    if (auto* shown = SettingController::instance->selectedTranscation.Get()) {
      auto* slideshow = shown->GetComponent<ImageSetupManager>();
      if (!slideshow) throw engine::NullReferenceError("no ImageSetupManager on transition '" + shown->name + "'");
      slideshow->FillSlots(pathSprites);
      slideshow->SetUpAnimationData(lstOfFloat);
    }
  } catch (const std::exception& e) {
    PrintLog(engine::Describe(e).Description());
  }
  ExportController::instance->id = pathSprites;
  HideLoadingCover();
  PlayAndUnmute();
  if (ExportController::instance->selectedMultipleImage) RestartSlideshows();
}

engine::Routine ImageLoader::setImageIntpTranscationManager(std::vector<float> lstOfFloat) {
  const uint64_t load = photoSets_;
  co_await engine::WaitForSeconds{0.3f};
  if (load != photoSets_) co_return;
  // The list was made when the photos were asked for; a song that decoded
  // since restarted the miniatures on its own length, and the old song's
  // list must not take that back.
  if (const auto& song = AudioHelperMain::instance->audioClip; song && song->clip)
    lstOfFloat = TransactionManager::instance->ManageTransaction(kSlots, song);
  // No try here: a miniature without an ImageSetupManager ends the coroutine, and those after it
  // are not filled.
  for (const auto& preview : TransactionManager::instance->prefabEffectDetails) {
    auto* slideshow = preview->GetComponent<ImageSetupManager>();
    if (!slideshow) throw engine::NullReferenceError("no ImageSetupManager on transition '" + preview->name + "'");
    slideshow->FillSlots(pathSprites);
    slideshow->SetUpAnimationData(lstOfFloat);
  }
}

void ImageLoader::NothingIsChanged() {
  if (ExportController::instance->selectedMultipleImage) RestartSlideshows();
  HideLoadingCover();
  PlayAndUnmute();
}

void ImageLoader::OnNotChangeInImage() { Song().mute = false; }

// Looks first for a finished picture still in use, then for a decode under way, and starts a new
// one last. The key holds size and hash beside the path, so a file rewritten with other content
// under the same name is decoded anew. The maps have no lock: the worker gets its own bytes and
// path and must not touch them.
std::shared_future<engine::TexturePtr> ImageLoader::DecodePhoto(const PhotoKey& key, std::vector<uint8_t> bytes) {
  if (auto it = decoded_.find(key); it != decoded_.end())
    if (auto held = it->second.lock()) {
      std::promise<engine::TexturePtr> ready;
      ready.set_value(std::move(held));
      return ready.get_future().share();
    }
  if (auto it = decoding_.find(key); it != decoding_.end()) return it->second;
  // Beside the frames of the wait: photos chosen together decode together.
  auto decode = std::async(std::launch::async, [bytes = std::move(bytes), path = std::get<0>(key)] {
                  return engine::TextureLoader::LoadFromMemory(bytes, path, kPhotoSide);
                }).share();
  decoding_[key] = decode;
  return decode;
}

// Readers sharing one decode each call this; the first removes the pending entry, and the others
// still hold their own copy of the future. Entries whose picture is gone are swept out here, which
// keeps the map from growing. A null texture stores nothing, so a later read tries again.
void ImageLoader::Decoded(const PhotoKey& key, const engine::TexturePtr& texture) {
  decoding_.erase(key);
  std::erase_if(decoded_, [](const auto& entry) { return entry.second.expired(); });
  if (texture) decoded_[key] = texture;
}

// `out` is written after the wait, so it must outlive this coroutine; both callers keep it in
// their own frame while they await. Failures before the wait are held back and reported after it,
// so good and bad photos end at the same point.
engine::Routine ImageLoader::ReadPhoto(std::string path, engine::AssetPtr<engine::SpriteAsset>& out) {
  out = nullptr;
  std::vector<uint8_t> bytes;
  bool read = false;
  try {
    bytes = ReadAllBytes(path);
    read = true;
  } catch (const std::exception& e) {
    PrintLog("Err 1 : " + engine::Describe(e).message);
  }
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Size and hash are taken before the bytes are moved into DecodePhoto; afterwards the view would
  // no longer describe them.
  const PhotoKey key{path, bytes.size(), std::hash<std::string_view>{}(view)};
  std::shared_future<engine::TexturePtr> picture;
  std::exception_ptr notStarted;
  if (read) {
    try {
      picture = DecodePhoto(key, std::move(bytes));
    } catch (...) {
      notStarted = std::current_exception();
    }
  }
  co_await engine::WaitForSeconds{0.1f};
  try {
    if (!read) throw engine::ArgumentError("no bytes were read from '" + path + "'");
    if (notStarted) std::rethrow_exception(notStarted);
    engine::TexturePtr texture;
    try {
      // Blocks the frame if the decode needs longer than the wait, and rethrows here what the
      // worker threw.
      texture = picture.get();
    } catch (...) {
      // Drops the failed decode from the pending map; otherwise later reads of this photo would be
      // given the same failure.
      Decoded(key, nullptr);
      throw;
    }
    Decoded(key, texture);
    out = std::make_shared<engine::SpriteAsset>(engine::Sprite::Whole(texture));
  } catch (const std::exception& e) {
    PrintLog("Err 2 : " + engine::Describe(e).message);
  }
}

engine::Routine ImageLoader::LoadImageFromGivenPath(std::string path) {
  const uint64_t load = photoSets_;
  engine::AssetPtr<engine::SpriteAsset> sprite;
  co_await ReadPhoto(path, sprite);
  if (load != photoSets_) co_return;  // a newer set was chosen meanwhile
  // A failed photo adds nothing, so the list can hold fewer than six and the later photos move up.
  if (sprite) pathSprites.push_back(sprite);
}

}  // namespace quib
