/*
 * Turns a picture file named by the host into a sprite, and restarts the lyrics and moves the
 * selection border when a frame is picked. A picture arrives through OnLoadFrameFromAndroid, which
 * starts a coroutine that reads, waits, decodes and hands the sprite to LoadPhoto. Whatever
 * becomes of the picture, the coroutine ends by playing the song unmuted.
 */
#include "editor/FrameManager.h"

#include <fstream>
#include <iterator>

#include "composition/AudioHelperMain.h"
#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "editor/ItemCard.h"
#include "editor/SettingController.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Application.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"

namespace quib {

engine::Ref<FrameManager> FrameManager::instance;

void FrameManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "frameContainer", frameContainer);
  engine::Field(v, "frame", frame);
  engine::Field(v, "content", content);
  engine::Field(v, "lstOFThemePrefab", lstOFThemePrefab);
  engine::Field(v, "totalFrame", totalFrame);
  engine::Field(v, "prefabEffectDetails", prefabEffectDetails);
}

void FrameManager::Methods(engine::MethodTable& t) {
  t.Host("OnLoadFrameFromAndroid", [this](const std::string& s) { OnLoadFrameFromAndroid(s); });
}

// With no template on show, or one without a lyrics synchroniser, the restart is left out and only
// the border moves. The check also keeps AudioAnimResetAndPlay from throwing over a missing
// synchroniser.
void FrameManager::LoadPrefabFrame(engine::GameObject*, engine::GameObject& container) {
  if (auto* shown = TemplateDataD::instance.Get())
    if (auto* lyrics = dynamic_cast<LyricalSync*>(shown->_myLyricSynchronizer.Get())) lyrics->AudioAnimResetAndPlay();
  ChangeBorder(container);
}

void FrameManager::ChangeBorder(engine::GameObject& go) {
  auto& editor = *SettingController::instance;
  card::MoveMark(editor.selectedFrame, go, editor.frameSelectedBorder, editor.frameUnSelectBorder);
}

void FrameManager::OpenMoreFrameScreen() {
  auto& cover = *SettingController::instance->_PreviewLoadingPanel;
  cover.SetActive(true);
  if (engine::Application::IsHosted()) PackageManager::CallStaticAndroidMethod("LoadMoreTheme");
  cover.SetActive(false);
}

void FrameManager::OnLoadFrameFromAndroid(const std::string& path) { StartCoroutine(LoadImage(path), "LoadImage"); }

namespace {

std::vector<uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not find file \"" + path + "\"");
  // Stream buffer iterators take each byte as it is; formatted reading would skip bytes that look
  // like white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The path is taken by value because the coroutine still uses it after the wait, when the caller's
// string may be gone.
engine::Routine FrameManager::LoadImage(std::string str) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadAllBytes(str);
  } catch (const std::exception& e) {
    // A failed read leaves the list empty and the routine goes on, so that the song is still
    // restarted at the end.
    PrintLog(std::string("Err 1 : ") + e.what());
  }
  co_await engine::WaitForSeconds{0.1f};
  try {
    auto texture = std::make_shared<engine::TextureAsset>(engine::TextureLoader::LoadFromMemory(bytes, str));
    const engine::Sprite::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    LoadPhoto(engine::SpriteAsset::Create(texture, whole, {0.5f, 0.5f}, 100));
  } catch (const std::exception& e) {
    PrintLog(std::string("Err 2 : ") + e.what());
  }
  // Undoes the mute of the host screen change.
  auto& song = *AudioHelperMain::instance->audioSourceAndroid;
  // Outside both try blocks, so a picture that could not be read or decoded does not leave the
  // song muted.
  song.Play();
  song.mute = false;
}

}  // namespace quib
