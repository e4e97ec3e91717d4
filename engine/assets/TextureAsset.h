#pragma once
// Pictures that scene fields point at. A TextureAsset is a decoded,
// immutable picture; a SpriteAsset is a rectangle of one with a pivot and a
// pixels-per-unit scale, and is itself usable as its texture, so one picture
// file can back a sprite field and a texture field at once (the asset
// database shares one instance per path). Render textures change in place
// every frame, so they hand out no shared pixels and are never cached.

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Asset.h"
#include "engine/render/Image.h"
#include "engine/render/TileMask.h"

namespace engine {

class TextureAsset : public Asset {
 public:
  TextureAsset() = default;
  explicit TextureAsset(TexturePtr texture);

  // The picture as drawn; null when there is none.
  virtual const Image* Pixels() const;
  // The same picture as a shared immutable image (the renderer's caches key
  // on it); null for pictures that change in place.
  virtual ImagePtr SharedPixels() const;
  virtual int width() const;
  virtual int height() const;
  // Where the picture may hold a pixel that is not zero; null: anywhere.
  virtual const TileMask* Coverage() const { return nullptr; }
  bool LoadsAgainTheSame() const override { return true; }

  const TexturePtr& texture() const { return texture_; }

 protected:
  TexturePtr texture_;
};

class SpriteAsset : public TextureAsset {
 public:
  SpriteAsset() = default;
  explicit SpriteAsset(Sprite sprite);
  // A sprite over part of a texture (rect in the file's pixels, y down, scaled
  // along when the picture was scaled down at load; pivot as a fraction of the
  // rect, y up).
  static std::shared_ptr<SpriteAsset> Create(const std::shared_ptr<TextureAsset>& texture, Sprite::Rect rect,
                                             Sprite::Pivot pivot, float pixelsPerUnit = 100);

  // A "*.sprite.json" file: {"texture": picture path inside the file's folder,
  // "rect": [x, y, w, h], "pivot": [x, y], "border": [left, bottom, right,
  // top], "pixelsPerUnit": n}; missing members keep the whole picture's.
  static std::shared_ptr<SpriteAsset> LoadFile(const std::string& fullPath);

  const Sprite& sprite() const { return sprite_; }
  // The sprite's rectangle, empty when it covers the whole texture.
  Rect SourceRect() const;

 private:
  Sprite sprite_;
};

using TextureAssetPtr = std::shared_ptr<TextureAsset>;
using SpriteAssetPtr = std::shared_ptr<SpriteAsset>;

}  // namespace engine
