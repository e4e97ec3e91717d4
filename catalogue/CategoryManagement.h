#pragma once
// The editor's intake of the user's choices. The host hands over one JSON
// record (template, song, photo or photos, theme, lyrics); this closes the
// panel that was open, starts the song and the photos loading, finds the
// template (a catalogue one from its bundle, else a built-in one) and puts it
// on show, and applies the theme. The same look-up serves the shuffle button.
// It also builds the built-in template strip when the editor starts, and
// standalone feeds the editor a sample song, photo and lyrics.

#include <cstdint>
#include <string>

#include "catalogue/TemplateList.h"
#include "editor/CatalogueLinks.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/records/UserData.h"

namespace quib {

// The panel that holds the built-in template buttons.
class CategoryContainer : public engine::Component {
  QUIB_COMPONENT(CategoryContainer)

 public:
  engine::Ref<engine::GameObject> content;  // parent of the buttons
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Button> backButton;  // closes the strip

  void Fields(engine::FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
};

class CategoryManagement : public engine::Component, public TemplateSelection {
  QUIB_COMPONENT(CategoryManagement)

 public:
  // The user data record.
  using Theme = quib::Theme;

  static engine::Ref<CategoryManagement> instance;
  // Standalone the editor takes the sample as user data when it starts; the
  // editor screen's own tests switch it off to start from an editor no user
  // data has reached.
  static inline bool sampleWhenStandalone = true;

  bool isCategoryGenerated = false;
  engine::Ref<engine::GameObject> particle;        // the built-in template chosen last
  engine::Ref<engine::GameObject> particleButton;  // its button in the strip
  engine::Ref<TemplateList> _lyricTemplateList;
  engine::Ref<engine::GameObject> templatePrefab;   // the catalogue button template
  engine::Ref<engine::GameObject> templateContent;  // the container of catalogue buttons
  engine::Ref<engine::GameObject> categoryContainerScene;
  int32_t templateIdToLoad = 0;  // the standalone sample's template
  Theme recentSelectedTheme;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void OnLoadUserData(const std::string& _userData);
  void OnLoadUserDataWithMultiple(const std::string& _userData);
  // The host's single-photo message: the photo alone changes.
  void LoadPhoto(const std::string& path);
  void LoadSound(const engine::NullableString& musicPath, const engine::NullableString& LyricContent);
  void HideEditScreenOpenPanel();

  // Puts template `id` on show (catalogue first, then the built-in list),
  // removes the transition on show and applies theme `themeIdNumber` (-1: none).
  void FindAndLoadTemplate(int32_t id, bool shouldNotLoadRandomTranscation, int32_t themeIdNumber);
  // The shuffle: the same look-up, keeping the transition and the theme, then
  // the song, the slideshow and the lyrics start over.
  void FindAndLoadTemplateForTransaction(int32_t id, bool shouldNotLoadRandomTranscation,
                                         int32_t themeIdNumber) override;

 private:
  // With several photos the transition they just went into stays.
  void Intake(const std::string& json, bool multiple);
  // Throws what fails; the callers log it.
  void FindTemplate(int32_t id);
  void ShowBuiltIn(size_t position, int32_t unlockId, const std::shared_ptr<TemplatePrefab>& wanted,
                   bool normalPreview);
  // The look-up, then the transition on show removed (unless kept) and the theme applied.
  void LoadTemplateAndTheme(int32_t id, int32_t themeIdNumber, bool keepTransition);
};

}  // namespace quib
