#pragma once
// The descriptor of one built-in template ("*.asset.json"), shared for the
// run: a write to `_IsUnlocked` lasts until the app ends.

#include <string>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneFile.h"

namespace quib {

class TemplatePrefab : public engine::RecordAsset {
  QUIB_RECORD_ASSET(TemplatePrefab)

 public:
  int32_t UniqueID = 0;
  engine::AssetPtr<engine::PrefabAsset> Prefab;
  engine::AssetPtr<engine::SpriteAsset> _Thumbnail;
  std::string _Name;
  bool _UnlockDefault = false;
  bool _IsUnlocked = false;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace quib
