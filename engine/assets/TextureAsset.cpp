#include "engine/assets/TextureAsset.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Errors.h"

namespace engine {

TextureAsset::TextureAsset(TexturePtr texture) : texture_(std::move(texture)) {
  if (texture_) name = texture_->Name();
}

const Image* TextureAsset::Pixels() const { return texture_ ? &texture_->Pixels() : nullptr; }
ImagePtr TextureAsset::SharedPixels() const { return texture_ ? texture_->SharedPixels() : nullptr; }
int TextureAsset::width() const { return texture_ ? texture_->Width() : 0; }
int TextureAsset::height() const { return texture_ ? texture_->Height() : 0; }

SpriteAsset::SpriteAsset(Sprite sprite) : TextureAsset(sprite.texture), sprite_(std::move(sprite)) {}

std::shared_ptr<SpriteAsset> SpriteAsset::Create(const std::shared_ptr<TextureAsset>& texture, Sprite::Rect rect,
                                                 Sprite::Pivot pivot, float pixelsPerUnit) {
  if (!texture || !texture->texture()) throw ArgumentError("a sprite needs a decoded texture");
  Sprite s;
  s.texture = texture->texture();
  // The rectangle is in the file's pixels; a picture scaled down at load
  // takes its rectangle along, and its size in the world stays.
  const float kx = static_cast<float>(s.texture->Width()) / static_cast<float>(s.texture->SourceWidth());
  const float ky = static_cast<float>(s.texture->Height()) / static_cast<float>(s.texture->SourceHeight());
  s.rect = {rect.x * kx, rect.y * ky, rect.width * kx, rect.height * ky};
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit * kx;
  auto out = std::make_shared<SpriteAsset>(std::move(s));
  out->name = texture->name;
  return out;
}

Rect SpriteAsset::SourceRect() const {
  const auto& r = sprite_.rect;
  if (!texture_ || (r.x == 0 && r.y == 0 && r.width == texture_->Width() && r.height == texture_->Height()))
    return {};
  return {r.x, r.y, r.width, r.height};
}

}  // namespace engine
