// The built-in theme and transition lists as the editor scene sets them up:
// ids in their ranges, the positions the photo intake relies on free, every
// item and card complete.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Setup.h"
#include "composition/ImageSetupManager.h"
#include "editor/ThemeButtons.h"
#include "editor/ThemeDetails.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"
#include "shell/ExportController.h"

namespace quib {
namespace {

// Built from the source folder given at compile time, so the tests do not depend on the directory
// they are started in.
const std::string kScenes = std::string(QUIB_SOURCE_DIR) + "/scenes";

// Loads the scene as data and runs no frame, so what is checked is the content as authored. The
// three pointers lead into objects owned by doc_ and are valid for as long as it lives.
class ItemContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the loader can build only components whose types are registered, and it
    // needs the asset root to resolve the prefabs and materials that the scene names.
    app::RegisterAllTypes();
    engine::AssetDb::SetRoot(kScenes);
    doc_ = engine::LoadSceneFile(kScenes + "/editor.scene.json");
    for (auto& root : doc_.roots)
      root->Walk([&](engine::GameObject& g) {
        // The components may sit anywhere in the scene, so every object is visited. Should there
        // be two of a kind, the one visited last is kept.
        if (auto* t = g.GetComponent<ThemeManager>()) themes_ = t;
        if (auto* t = g.GetComponent<TransactionManager>()) transitions_ = t;
        if (auto* e = g.GetComponent<ExportController>()) selection_ = e;
      });
    // A fatal failure in SetUp keeps the case from running, so the cases may use all three
    // pointers unchecked.
    ASSERT_TRUE(themes_ && transitions_ && selection_);
  }

  // A card template: the layout the managers and the photo intake walk.
  static void ExpectCard(const engine::GameObject& card) {
    SCOPED_TRACE(card.name);
    // Follows child indexes down from the card: {0, 1} is the second child of the first child.
    // Callers compare the address of the result, so a card with its children reordered fails even
    // when all the parts are there.
    auto at = [&](std::initializer_list<int> path) -> const engine::GameObject& {
      const engine::Transform* t = &card.transform();
      for (int i : path) t = t->GetChild(i);
      return t->gameObject();
    };
    auto* buttons = card.GetComponent<ThemeButtons>();
    // A failed assertion leaves this helper only; the case that called it carries on.
    ASSERT_TRUE(buttons);
    ASSERT_TRUE(buttons->UnLockButtonTransaction && buttons->TransactionButton && buttons->themeName);
    // The unlock tap lies inside the lock overlay, over the thumbnail that applies the item.
    EXPECT_EQ(buttons->UnLockButtonTransaction->gameObject().transform().parent(), &at({0, 1}).transform());
    EXPECT_EQ(&buttons->TransactionButton->gameObject(), &at({0}));
    // The lock overlay starts hidden while its neighbour at index 2 starts visible.
    EXPECT_FALSE(at({0, 1}).activeSelf());
    EXPECT_TRUE(at({0, 2}).activeSelf());
    EXPECT_EQ(&buttons->themeName->gameObject(), &at({1, 0, 0}));
    EXPECT_TRUE(at({1, 0, 0}).GetComponent<engine::UIGradient>());
    EXPECT_TRUE(at({0, 0}).rectTransform());
    EXPECT_TRUE(at({2}).GetComponent<engine::UiImage>());
    EXPECT_FALSE(at({3}).activeSelf());  // the new mark starts hidden
  }

  engine::SceneDocument doc_;
  ThemeManager* themes_ = nullptr;
  TransactionManager* transitions_ = nullptr;
  ExportController* selection_ = nullptr;
};

TEST_F(ItemContentTest, ThemesHaveTheirIdsPositionsAndDescriptors) {
  auto& list = themes_->lstOFThemePrefab;
  // Positions up to 4 are read by index further down, so a shorter list has to stop the case here.
  ASSERT_GE(list.size(), 5u);
  std::set<int> ids;
  int fresh = 0, lit = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    auto& e = list[i];
    SCOPED_TRACE(e.ThemeName);
    // Themes start at 51 and transitions end at 50, so one id can never mean an item of both
    // lists.
    EXPECT_GE(e.id, 51);
    // The second part of what insert returns is false when the id was in the set already, which is
    // how a duplicate shows.
    EXPECT_TRUE(ids.insert(e.id).second);
    EXPECT_FALSE(e.ThemeName.empty());
    fresh += e._IsNew;
    ASSERT_TRUE(e._Prefab && e._Prefab->root);
    auto* d = e._Prefab->root->GetComponent<ThemeDetails>();
    ASSERT_TRUE(d);
    lit += d->isTextUnlocked;
    ASSERT_FALSE(d->lstOfUserImage.empty());
    d->ForEachUserImage([](engine::UiImage& image) { EXPECT_TRUE(image.sprite); });  // its own picture until a photo comes
    EXPECT_TRUE(d->img);
    EXPECT_TRUE(d->animator && d->animator->controller);
    int adjustable = 0;
    // Takes any of the effect lists, whatever their element type. An empty entry fails its own
    // check but is not looked into, so the remaining entries are still counted.
    auto count = [&](const auto& effects) {
      for (auto& fx : effects) {
        EXPECT_TRUE(fx);
        adjustable += fx && fx->_IsAffectedToUserSetting;
      }
    };
    count(d->effectSyncWithColor), count(d->effectWithFilleImage), count(d->effectWithLight);
    count(d->effectWithGivenAxis), count(d->effectObjectVibration), count(d->effectWithLensFlareBright);
    count(d->effetcMTone), count(d->grayscaleTone);
    EXPECT_GT(adjustable, 0);
  }
  EXPECT_TRUE(ids.count(51));
  // The single-photo intake picks among 0, 1, 2 and 4 and never 3.
  for (size_t free : {0u, 1u, 2u, 4u}) EXPECT_TRUE(list[free].IsUnlockedDefault) << free;
  EXPECT_FALSE(list[3].IsUnlockedDefault);
  EXPECT_GE(fresh, 1);
  EXPECT_GE(lit, 1);
  ASSERT_TRUE(themes_->themeContainer);
  ExpectCard(*themes_->themeContainer);
  EXPECT_TRUE(themes_->themes && themes_->content && themes_->previewTheme);
  // One light material for the editor's themes and the export's.
  ASSERT_TRUE(themes_->matLight);
  // Compares the pointers: both must share one material object, and an equal copy would fail.
  EXPECT_EQ(themes_->matLight, selection_->lightMaterial);
}

TEST_F(ItemContentTest, TransitionsHaveTheirIdsSixSlotsAndSteps) {
  auto& list = transitions_->lstOfTranscation;
  ASSERT_GE(list.size(), 4u);
  std::set<int> ids;
  int fresh = 0, locked = 0;
  for (auto& e : list) {
    SCOPED_TRACE(e.TransactionName);
    EXPECT_GE(e.id, 1);
    EXPECT_LE(e.id, 50);
    EXPECT_TRUE(ids.insert(e.id).second);
    fresh += e.IsNew;
    locked += !e.IsUnlockedDefault;
    ASSERT_TRUE(e.Prefab && e.Prefab->root);
    auto* s = e.Prefab->root->GetComponent<ImageSetupManager>();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->lstOFImage.size(), 6u);
    // Collects the addresses of the sprites, so a slot whose several images share one picture adds
    // a single entry. Six slots thus give six, however many images they hold.
    std::set<const void*> placeholders;
    for (auto& group : s->lstOFImage) {
      ASSERT_FALSE(group._Image.empty());
      for (auto& image : group._Image) {
        ASSERT_TRUE(image && image->sprite);
        placeholders.insert(image->sprite.get());
      }
    }
    EXPECT_EQ(placeholders.size(), 6u);  // each slot its own picture
    ASSERT_TRUE(s->animator && s->animator->controller);
    auto& c = *s->animator->controller;
    EXPECT_TRUE(c.FindState("Image0"));
    EXPECT_EQ(c.defaultState, "Image0");
    std::set<std::string> params;
    for (auto& p : c.parameters) params.insert(p.name);
    // Six slots have five changes between them, hence Image0 to Image4 and no Image5. Setting
    // Image0, for example, plays the change from slot 0 to slot 1.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(params.count("Image" + std::to_string(k))) << k;
    // Summed over all the lists because a transition may react to the beat in any one of these
    // ways, but must have at least one.
    size_t effects = s->audioSyncWithColor.size() + s->audioSyncWithImageFillAmount.size() + s->audioSyncWithLight.size() +
                     s->audioSyncWithGivenAxis.size() + s->audioSyncWithRandomLocalPos.size() +
                     s->audioSyncWithLensFlareBright.size() + s->audioSyncWithMtone.size();
    EXPECT_GT(effects, 0u);
  }
  EXPECT_TRUE(ids.count(3));
  EXPECT_TRUE(list[0].IsUnlockedDefault);  // the several-photo intake applies it
  EXPECT_GE(fresh, 1);
  EXPECT_GE(locked, 1);
  ASSERT_TRUE(transitions_->themeContainer);
  ExpectCard(*transitions_->themeContainer);
  EXPECT_TRUE(transitions_->theme && transitions_->themeParent && transitions_->previewTheme);
}

}  // namespace
}  // namespace quib
