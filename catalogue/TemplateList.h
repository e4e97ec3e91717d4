#pragma once
// The built-in part of the editor's template strip: one button per built-in
// template descriptor, in the descriptors' order, with its lock state, and
// the templates the shuffle may pick.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/TemplateButtonDetails.h"
#include "catalogue/records/TemplatePrefab.h"
#include "editor/CatalogueLinks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quib {

// One built-in template of the strip: its id, template object, button and descriptor.
struct LyricsSession : engine::Record {
  int32_t id = 0;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> button;
  engine::AssetPtr<TemplatePrefab> descriptor;

  void Fields(engine::FieldVisitor& v) override;
};

class TemplateList : public engine::Component, public TemplateStrip {
  QUIB_COMPONENT(TemplateList)

 public:
  static engine::Ref<TemplateList> instance;

  engine::Ref<engine::GameObject> _lyricTemplateButton;
  engine::Ref<engine::GameObject> lyricButtonParent;
  std::vector<engine::AssetPtr<TemplatePrefab>> _particlePrefab;
  std::vector<engine::Ref<TemplateButtonDetails>> allAvailableTemplates;
  std::vector<LyricsSession> lstOfLyricsSession;
  std::vector<engine::Ref<engine::GameObject>> _ParticleButtonList;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  bool WantsUpdate() const override { return false; }

  void GenerateTemplateList();
  void SetButtonClickListner(const engine::GameObject& particlePrefab, engine::GameObject* go, int32_t uId,
                             const std::shared_ptr<TemplatePrefab>& prefab2);
  void SetUnlockButtonListner(int32_t uid, const engine::GameObject& prefab, const std::string& name);
  void LoadLyricsSessionById(int32_t id) override;

  std::vector<int32_t> AvailableTemplateIds() const override;
  engine::GameObject* LyricButtonParent() const override { return lyricButtonParent.Get(); }
  std::vector<const TemplatePrefab*> BuiltInTemplates() const override;
  std::vector<std::shared_ptr<TemplatePrefab>> BuiltInTemplateAssets() const override;
  std::vector<engine::GameObject*> BuiltInButtons() const override;
};

}  // namespace quib
