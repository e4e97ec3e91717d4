#pragma once
// The downloadable-template catalogue: turns the host's catalogue JSON into
// one button per entry in the template strip, set up from the entry and the
// stored unlock and download marks, and orders the strip once by the
// catalogue's priorities.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/LyricsJson.h"
#include "editor/CatalogueLinks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Bundle;
}

namespace quib {

class TemplateButtonDetails;

class LoadJsonData : public engine::Component, public CatalogueTemplates {
  QUIB_COMPONENT(LoadJsonData)

 public:
  static engine::Ref<LoadJsonData> instance;

  LyricsJson lyricsJson;
  bool setAsFirstSibling = false;
  std::vector<int32_t> lstOfUiD;
  std::map<int32_t, engine::Ref<engine::GameObject>> particalPrefabById;
  int32_t currentSelectedTemplate = 0;
  bool isSorted = false;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void LoadJson(const std::string& str);
  void AddLyricsButtons(const std::vector<LyricsTemplate>& lstOfParticles, engine::GameObject* parentGO,
                        engine::GameObject* _prefab);
  static bool IsExist(int32_t str, const std::vector<int32_t>& lstOfId);
  void SortGameObject(engine::GameObject* go);
  void SetTemaplateClickForWebItems(int32_t uId, const std::string& particlePathFront, const std::string& thumbPath,
                                    const std::string& themeName, const std::string& prefabName,
                                    engine::GameObject* pButton, const std::string& isNew);
  void LoadParticalById(int32_t id) override;
  engine::GameObject* TemplateButtonById(int32_t id) const override;
  void SetUnlockForWebLyrical(const std::string& bundlePath, const std::string& prefabName, int16_t uId,
                              engine::GameObject* _template, const std::string& themeName);
  // The template unlock preview of a locked catalogue template.
  engine::Routine MakeAssetBundleCreateRequestAndLoad(int32_t uid, std::string bundlePath, std::string themeName,
                                                      std::string prefabName);
  void LoadCurrentSelectedTemplate() override { LoadParticalById(currentSelectedTemplate); }
  void EndUnlockPreview() override;
  void GetStringForPC();

 private:
  // The presses of one catalogue button.
  void BindButtons(const LyricsTemplate& entry, TemplateButtonDetails& details);
  // The unlock preview's own archive, kept apart from the template on show
  // and the choice, and closed when the next preview opens.
  std::shared_ptr<engine::Bundle> previewBundle_;
  // The offered template's copy made from that archive; its cameras draw into the preview.
  engine::Ref<engine::GameObject> previewCopy_;
  // Into the strip's list of templates the shuffle may pick.
  void AddAvailable(TemplateButtonDetails* button);
};

}  // namespace quib
