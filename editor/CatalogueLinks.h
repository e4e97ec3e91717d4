#pragma once
// What the editor asks of the catalogue, which sits above it: the template
// strip's buttons, the intake's template load and the catalogue template
// chosen last. Each catalogue component derives from its link and registers
// itself at its Awake; a destroyed registrant reads as absent.

#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/records/TemplatePrefab.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

namespace quib {

template <class Link>
class CatalogueLink {
 public:
  virtual ~CatalogueLink() = default;
  // Null when none is registered or it was destroyed.
  static Link* Current() { return dynamic_cast<Link*>(registered_.Get()); }
  // Raises NullReferenceError when absent, as any absent reference does.
  static Link& Checked() {
    if (Link* l = Current()) return *l;
    throw engine::NullReferenceError("Object reference not set to an instance of an object");
  }
  static void Register(engine::Component* c) { registered_ = c; }

 private:
  static inline engine::Ref<engine::Component> registered_;
};

// The template strip (TemplateList).
class TemplateStrip : public CatalogueLink<TemplateStrip> {
 public:
  // The `uniqueId` of every button of `allAvailableTemplates`, by position.
  virtual std::vector<int32_t> AvailableTemplateIds() const = 0;
  // `lyricButtonParent`, the content the strip's buttons sit in.
  virtual engine::GameObject* LyricButtonParent() const = 0;
  // The built-in templates' descriptors (`_particlePrefab`), in list order.
  virtual std::vector<const TemplatePrefab*> BuiltInTemplates() const = 0;
  // The same descriptors as shared assets, which the loader takes, and their
  // buttons (`_ParticleButtonList`), by position: the rewarded unlock walks them.
  virtual std::vector<std::shared_ptr<TemplatePrefab>> BuiltInTemplateAssets() const { return {}; }
  virtual std::vector<engine::GameObject*> BuiltInButtons() const { return {}; }
  // Selects the template with this unique id (LoadLyricsSessionById).
  virtual void LoadLyricsSessionById(int32_t) {}
};

// The user-data intake (CategoryManagement).
class TemplateSelection : public CatalogueLink<TemplateSelection> {
 public:
  virtual void FindAndLoadTemplateForTransaction(int32_t id, bool shouldNotLoadRandomTranscation,
                                                 int32_t themeIdNumber) = 0;
};

// The catalogue (LoadJsonData).
class CatalogueTemplates : public CatalogueLink<CatalogueTemplates> {
 public:
  // LoadParticalById(currentSelectedTemplate): the catalogue template chosen last, again.
  virtual void LoadCurrentSelectedTemplate() = 0;
  // The catalogue template button registered under this id (`particalPrefabById`), if any.
  virtual engine::GameObject* TemplateButtonById(int32_t) const { return nullptr; }
  // Loads the catalogue template with this id, if it is one.
  virtual void LoadParticalById(int32_t) {}
  // The template offer is over: the offered template's own copy goes, or it
  // would go on drawing into the preview over the template on show.
  virtual void EndUnlockPreview() {}
};

}  // namespace quib
