#include "editor/ImageLoader.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "composition/AudioHelperMain.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<ImageLoader> ImageLoader::instance;

namespace {

// The longest side a photo keeps: the preview and the export are 1280 tall,
// and a phone's 12-megapixel photo would otherwise hold 48 MB per slot.
constexpr int kPhotoSide = 2048;

std::vector<uint8_t> ReadAllBytes(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) throw engine::ArgumentError("the photo's path is empty");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw engine::EngineError("FileNotFoundException", "Could not find file '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw engine::EngineError("IOException", "cannot read '" + path + "'");
  return bytes;
}

}  // namespace

void ImageLoader::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "pathSprites", pathSprites);
  engine::Field(v, "isFromAndroid", isFromAndroid);
}

void ImageLoader::Methods(engine::MethodTable& t) {
  t.Host("OnNotChangeInImage", [this] { OnNotChangeInImage(); });
}

void ImageLoader::OnNotChangeInImage() { AudioHelperMain::instance->audioSourceAndroid->mute = false; }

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
  co_await engine::WaitForSeconds{0.1f};
  try {
    if (!read) throw engine::ArgumentError("no bytes were read from '" + path + "'");
    auto texture = std::make_shared<engine::TextureAsset>(
        engine::TextureLoader::LoadFromMemory(bytes, path, kPhotoSide));
    out = std::make_shared<engine::SpriteAsset>(engine::Sprite::Whole(texture->texture()));
  } catch (const std::exception& e) {
    PrintLog("Err 2 : " + engine::Describe(e).message);
  }
}

engine::Routine ImageLoader::LoadImageFromGivenPath(std::string path) {
  const uint64_t load = photoSets_;
  engine::AssetPtr<engine::SpriteAsset> sprite;
  co_await ReadPhoto(path, sprite);
  if (load != photoSets_) co_return;  // a newer set was chosen meanwhile
  if (sprite) pathSprites.push_back(sprite);
}

}  // namespace quib
