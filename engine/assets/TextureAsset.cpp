/*
 * Gives scene fields their pictures: a texture asset answers for its decoded texture or for none,
 * and a sprite asset adds the rectangle drawn from it. Create and LoadFile take rectangles in the
 * file's own pixels and convert them to the pixels held in memory. Rectangle width and pixels per
 * unit shrink by the same factor, so a sprite's width in the world does not depend on the decoded
 * size.
 */
#include "engine/assets/TextureAsset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/assets/JsonFile.h"
#include "engine/core/Errors.h"

namespace engine {

TextureAsset::TextureAsset(TexturePtr texture) : texture_(std::move(texture)) {
  if (texture_) name = texture_->Name();
}

// Having no texture is a valid state, answered with null or 0. RenderTexture leaves texture_ null
// and overrides these four methods.
const Image* TextureAsset::Pixels() const { return texture_ ? &texture_->Pixels() : nullptr; }
ImagePtr TextureAsset::SharedPixels() const { return texture_ ? texture_->SharedPixels() : nullptr; }
int TextureAsset::width() const { return texture_ ? texture_->Width() : 0; }
int TextureAsset::height() const { return texture_ ? texture_->Height() : 0; }

// The base is built first and copies the texture pointer, so moving the sprite afterwards leaves
// both parts holding the same texture.
SpriteAsset::SpriteAsset(Sprite sprite) : TextureAsset(sprite.texture), sprite_(std::move(sprite)) {}

std::shared_ptr<SpriteAsset> SpriteAsset::Create(const std::shared_ptr<TextureAsset>& texture, Sprite::Rect rect,
                                                 Sprite::Pivot pivot, float pixelsPerUnit) {
  // This also turns away a RenderTexture, whose texture() is null.
  if (!texture || !texture->texture()) throw ArgumentError("a sprite needs a decoded texture");
  Sprite s;
  s.texture = texture->texture();
  // The rectangle is in the file's pixels; a picture scaled down at load
  // takes its rectangle along, and its size in the world stays.
  const float kx = static_cast<float>(s.texture->Width()) / static_cast<float>(s.texture->SourceWidth());
  const float ky = static_cast<float>(s.texture->Height()) / static_cast<float>(s.texture->SourceHeight());
  // With a 4000 x 3000 file decoded at 2000 x 1500, a width of 400 becomes 200 and 100 pixels per
  // unit become 50: 4 units either way.
  s.rect = {rect.x * kx, rect.y * ky, rect.width * kx, rect.height * ky};
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit * kx;
  auto out = std::make_shared<SpriteAsset>(std::move(s));
  out->name = texture->name;
  return out;
}

std::shared_ptr<SpriteAsset> SpriteAsset::LoadFile(const std::string& fullPath) {
  const nlohmann::json j = ReadJsonObjectFile(fullPath, "sprite");
  // An absent key gives an empty list, which tells the code below to keep the default; a present
  // key of the wrong length or type throws.
  auto numbers = [&](const char* key, size_t n) -> std::vector<float> {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_array() || it->size() != n)
      throw EngineError("Exception", fullPath + ": sprite \"" + key + "\" needs " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (auto& v : *it) {
      if (!v.is_number()) throw EngineError("Exception", fullPath + ": sprite \"" + key + "\" needs numbers");
      out.push_back(v.get<float>());
    }
    return out;
  };
  const auto picture = j.find("texture");
  if (picture == j.end() || !picture->is_string())
    throw EngineError("Exception", fullPath + ": a sprite needs a \"texture\" picture path");
  // The picture lies beside the sprite file, or below its folder.
  const std::string folder = std::filesystem::path(fullPath).parent_path().string();
  auto texture = std::dynamic_pointer_cast<TextureAsset>(AssetDb::LoadResolved(
      std::type_index(typeid(TextureAsset)), ResolveInsideRoot(folder, picture->get<std::string>())));
  if (!texture || !texture->texture()) throw EngineError("Exception", fullPath + ": the sprite's picture is no texture");
  // Numbers are in the file's pixels; a picture decoded smaller scales them along.
  const TexturePtr& t = texture->texture();
  const float k = t->SourceWidth() > 0 ? float(t->Width()) / float(t->SourceWidth()) : 1;
  Sprite s = Sprite::Whole(t);
  if (auto r = numbers("rect", 4); !r.empty()) {
    // Checked before scaling, in the file's pixels. A rectangle may end exactly on the edge: x 600
    // with width 400 fits a picture 1000 wide.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > t->SourceWidth() || r[1] + r[3] > t->SourceHeight())
      throw EngineError("Exception", fullPath + ": sprite \"rect\" lies outside its picture");
    s.rect = {r[0] * k, r[1] * k, r[2] * k, r[3] * k};
  }
  if (auto p = numbers("pivot", 2); !p.empty()) s.pivot = {p[0], p[1]};
  if (auto b = numbers("border", 4); !b.empty()) {
    for (float v : b)
      if (v < 0) throw EngineError("Exception", fullPath + ": sprite \"border\" must not be negative");
    s.border = {b[0] * k, b[1] * k, b[2] * k, b[3] * k};
  }
  float ppu = 100;
  // Unlike the lists above, an unusable value falls back to 100 without an error. Zero must not
  // get through, since WorldWidth and WorldHeight divide by it.
  if (auto it = j.find("pixelsPerUnit"); it != j.end() && it->is_number() && it->get<float>() > 0) ppu = it->get<float>();
  s.pixelsPerUnit = ppu * k;
  return std::make_shared<SpriteAsset>(std::move(s));
}

Rect SpriteAsset::SourceRect() const {
  const auto& r = sprite_.rect;
  // Exact comparison works because Sprite::Whole sets the rectangle from these same integers.
  if (!texture_ || (r.x == 0 && r.y == 0 && r.width == texture_->Width() && r.height == texture_->Height()))
    return {};
  return {r.x, r.y, r.width, r.height};
}

}  // namespace engine
