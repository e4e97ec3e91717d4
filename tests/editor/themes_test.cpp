// The theme strip and the theme on show: cards with their lock and new marks,
// a card click placing one copy around the user's photo and moving the mark,
// unlocks through the preferences.

#include "ItemStripTest.h"

#include <set>

namespace quib {
namespace {

using quibtest::ItemStripTest;

// Tests the theme strip on three themes, 51 to 53, of which only 52 is not free. Themes() builds a
// strip from the current preferences and switches, so these are set before the call, and a second
// call shows what has been stored since. A card click or LoadThemeById() leads to one copy under
// the themes object, the mark on its card and the theme's root in the export selection. Unlocks go
// through UnlockTheme and are stored as THM plus the id.
class ThemesTest : public ItemStripTest {};

TEST_F(ThemesTest, TheStripHasACardPerThemeWithItsNameMiniatureAndMarks) {
  engine::PlayerPrefs::SetInt("THM53", 1);  // free anyway: the preference changes nothing
  auto& m = Themes();
  // The three lists run in parallel, index i meaning the same theme in each. The sizes are fatal
  // checks because the loop below indexes all of them.
  ASSERT_EQ(m.totalTheme.size(), 3u);
  ASSERT_EQ(m.prefabEffectDetails.size(), 3u);
  ASSERT_EQ(m.lstOfThemeButton.size(), 3u);
  const struct {
    const char* name;
    bool locked, isNew;
  } want[] = {{"Neon", false, false}, {"Film", true, true}, {"Polaroid", false, false}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].name);
    auto& card = *m.totalTheme[i];
    EXPECT_EQ(card.transform().parent(), &m.content->transform());
    EXPECT_EQ(At(card, {1, 0, 0}).GetComponent<engine::Text>()->text, want[i].name);
    EXPECT_EQ(Locked(card), want[i].locked);
    EXPECT_EQ(UnlockedMark(card), !want[i].locked);
    EXPECT_EQ(At(card, {3}).activeSelf(), want[i].isNew);
    EXPECT_FALSE(Marked(card));
    // The miniature is a copy in the card's slot, filling it.
    auto& miniature = m.prefabEffectDetails[i]->gameObject();
    EXPECT_EQ(miniature.transform().parent(), &At(card, {0, 0}).transform());
    EXPECT_EQ(miniature.name, want[i].name);
    EXPECT_EQ(miniature.rectTransform()->offsetMin(), engine::Vec2{});
    EXPECT_EQ(miniature.rectTransform()->offsetMax(), engine::Vec2{});
    EXPECT_EQ(m.lstOfThemeButton[i].item.Get(), m.lstOFThemePrefab[i]._Prefab->root.get());
    EXPECT_EQ(m.lstOfThemeButton[i].card.Get(), &card);
  }
}

TEST_F(ThemesTest, EachMiniaturesLightsFallOnlyOnItsOwnCard) {
  auto& m = Themes();
  // Set before the theme is loaded, as the placed copy is expected to take its parent's layer.
  m.themes->layer = 5;
  m.LoadThemeById(51);
  std::set<int> layers;
  // Requires the whole copy to sit on its root's layer and its light to reach that layer alone:
  // layer 5 means a mask of 1 << 5, or 32. Insisting on exactly one light keeps a copy without
  // lights from passing unnoticed.
  auto lightsOf = [](engine::GameObject& copy) {
    int layer = copy.layer, lights = 0;
    copy.Walk([&](engine::GameObject& go) {
      EXPECT_EQ(go.layer, layer) << go.name;
      for (auto* l : go.GetComponents<engine::LightSource>()) {
        EXPECT_EQ(l->cullingMask, 1 << layer);
        ++lights;
      }
    });
    EXPECT_EQ(lights, 1);
    return layer;
  };
  for (auto& d : m.prefabEffectDetails) layers.insert(lightsOf(d->gameObject()));
  // A set drops duplicates, so equal sizes mean that no two cards share a layer.
  EXPECT_EQ(layers.size(), m.prefabEffectDetails.size());  // a layer per card
  const int shown = lightsOf(*editor_->selectedPrefabTheme);
  EXPECT_EQ(shown, 5);
  EXPECT_FALSE(layers.count(shown));
}

TEST_F(ThemesTest, LockStateComesFromFreeStoredOrTheUnlockAllSwitch) {
  engine::PlayerPrefs::SetInt("THM52", 1);
  EXPECT_FALSE(Locked(*Themes().totalTheme[1]));
  // Locked again, so that only the switch can explain the unlocked cards below.
  engine::PlayerPrefs::SetInt("THM52", 0);
  unlockAll_->isUnlockAllTheme = true;
  auto& all = Themes();
  for (auto& card : all.totalTheme) EXPECT_FALSE(Locked(*card));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("THM51"));  // the switch only shows them unlocked
}

TEST_F(ThemesTest, ACardClickPlacesOneCopyAroundThePhotoAndMovesTheMark) {
  auto& m = Themes();
  auto photo = quibtest::NewSprite();
  ExportController::instance->selectedImageSprite = photo;
  editor_->sliderBeat->set_value(-12);

  // Indices 0 and 2 are the free themes. Returning to 0 shows that a theme can be placed again
  // after another has replaced it.
  for (int pick : {0, 2, 0}) {
    SCOPED_TRACE(pick);
    At(*m.totalTheme[pick], {0}).GetComponent<engine::Button>()->onClick.Invoke();
    engine_->Frame();
    EXPECT_EQ(Children(*m.themes), 1);
    auto& copy = *editor_->selectedPrefabTheme;
    EXPECT_EQ(copy.transform().parent(), &m.themes->transform());
    EXPECT_EQ(ExportController::instance->selectedTheme.Get(), m.lstOFThemePrefab[pick]._Prefab->root.get());
    auto& d = *copy.GetComponent<ThemeDetails>();
    d.ForEachUserImage([&](engine::UiImage& image) {
      EXPECT_EQ(image.sprite, photo);
      // Only a theme that asks for it lights its photo.
      EXPECT_EQ(image.material == matLight_, d.isTextUnlocked);
    });
    EXPECT_EQ(d.img->material, matLight_);
    EXPECT_EQ(d.effectWithGivenAxis[0]->bias, 12);  // the slider's threshold, sign dropped
    EXPECT_EQ(d.effectWithGivenAxis[1]->bias, 5);   // not the user's to set
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Marked(*m.totalTheme[i]), i == pick) << i;
    EXPECT_EQ(editor_->selectedTheme.Get(), m.totalTheme[pick].Get());
  }
}

TEST_F(ThemesTest, WithoutAPhotoTheThemeKeepsItsOwnPictures) {
  auto& m = Themes();
  m.LoadThemeById(53);
  engine_->Frame();
  auto& d = *editor_->selectedPrefabTheme->GetComponent<ThemeDetails>();
  d.ForEachUserImage([&](engine::UiImage& image) {
    EXPECT_EQ(image.sprite, ownPicture_);
    // Without a photo the pictures keep the light material in any case; with one, it depends on
    // the theme's isTextUnlocked.
    EXPECT_EQ(image.material, matLight_);
  });
}

TEST_F(ThemesTest, AnUnknownIdChangesNothing) {
  auto& m = Themes();
  m.LoadThemeById(51);
  engine_->Frame();
  auto* shown = editor_->selectedPrefabTheme.Get();
  // None of these is a theme's id, though 0 is a valid list index, so an id mistaken for an index
  // would show up here.
  for (int id : {0, 3, 50, 99}) m.LoadThemeById(id);
  engine_->Frame();
  EXPECT_EQ(editor_->selectedPrefabTheme.Get(), shown);
  EXPECT_EQ(Children(*m.themes), 1);
  EXPECT_TRUE(Marked(*m.totalTheme[0]));
}

TEST_F(ThemesTest, UnlockingALockedThemeStoresItSwapsItsButtonsAndAppliesIt) {
  auto& m = Themes();
  ASSERT_TRUE(Locked(*m.totalTheme[1]));
  // Stores the unlock, swaps the card's buttons and applies the theme in a single call; no frame
  // is needed before the checks.
  UnlockTheme::instance->UnlockThemeFromAndroid(52);
  EXPECT_TRUE(log_.Contains("Unlocking Theme !!! : 52"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("THM52"), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("THM51"));
  auto& card = *m.totalTheme[1];
  auto& buttons = *card.GetComponent<ThemeButtons>();
  EXPECT_FALSE(buttons.UnLockButtonTransaction->gameObject().activeSelf());
  EXPECT_TRUE(buttons.TransactionButton->gameObject().activeSelf());
  EXPECT_FALSE(Locked(card));  // nor does it look locked any more
  EXPECT_EQ(ExportController::instance->selectedTheme.Get(), m.lstOFThemePrefab[1]._Prefab->root.get());
  EXPECT_TRUE(Marked(card));
  // The reward then applies it again by id: still one copy, one marked card.
  m.LoadThemeById(52);
  engine_->Frame();
  EXPECT_EQ(Children(*m.themes), 1);
  int marked = 0;
  for (auto& c : m.totalTheme) marked += Marked(*c) ? 1 : 0;
  EXPECT_EQ(marked, 1);
  // The next strip shows it unlocked.
  EXPECT_FALSE(Locked(*Themes().totalTheme[1]));
}

TEST_F(ThemesTest, TheUnlockAllSwitchStoresEveryThemeAndAppliesTheOneGiven) {
  auto& m = Themes(/*unlockAllSwitch=*/true);
  UnlockTheme::instance->UnlockAllTheme(53);
  // Here the free themes 51 and 53 are stored as well, whereas unlocking 52 alone leaves THM51
  // without a key.
  for (int id : {51, 52, 53}) EXPECT_EQ(engine::PlayerPrefs::GetInt("THM" + std::to_string(id)), 1) << id;
  for (auto& card : m.totalTheme)
    EXPECT_TRUE(card->GetComponent<ThemeButtons>()->TransactionButton->gameObject().activeSelf());
  EXPECT_EQ(ExportController::instance->selectedTheme.Get(), m.lstOFThemePrefab[2]._Prefab->root.get());
}

// Only 52 needs a stored unlock at first, so storing it is enough. Adding 54, which is not free,
// makes the answer false again until that one is stored too.
TEST_F(ThemesTest, AllUnlockedCountsOnlyThemesThatAreNotFree) {
  auto& m = Themes();
  auto& unlock = *UnlockTheme::instance;
  EXPECT_FALSE(unlock.IsUnlockedAllTheme());
  engine::PlayerPrefs::SetInt("THM52", 1);
  EXPECT_TRUE(unlock.IsUnlockedAllTheme());
  m.lstOFThemePrefab.push_back(ThemeEntry(54, "Shapes", false));
  EXPECT_FALSE(unlock.IsUnlockedAllTheme());
  engine::PlayerPrefs::SetInt("THM54", 2);  // any stored mark but 0
  EXPECT_TRUE(unlock.IsUnlockedAllTheme());
  // With every entry free the stored marks no longer matter: THM52 goes back to 0 and the answer
  // is still true.
  for (auto& e : m.lstOFThemePrefab) e.IsUnlockedDefault = true;
  engine::PlayerPrefs::SetInt("THM52", 0);
  EXPECT_TRUE(unlock.IsUnlockedAllTheme());
}

TEST_F(ThemesTest, ALockedCardOffersItsThemeInThePreviewWithTheUsersPhoto) {
  auto& m = Themes();
  m.LoadThemeById(51);
  auto photo = quibtest::NewSprite();
  ExportController::instance->selectedImageSprite = photo;
  At(*m.totalTheme[1], {0, 1, 0}).GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(log_.Contains("Locked theme is clicked.! Film"));
  EXPECT_TRUE(editor_->unlockThemePanel->GetComponent<PopUpDetails>()->isActive);
  EXPECT_EQ(editor_->themeName->text, "Film");
  // The pending id tells a later reward which theme to unlock; opening the offer sets it.
  EXPECT_EQ(ExportController::instance->themeToUnlock, 52);
  auto& preview = *editor_->transcationInProcessPrefab;
  EXPECT_EQ(preview.transform().parent(), &m.previewTheme->transform());
  EXPECT_EQ(preview.name, "Film");
  preview.GetComponent<ThemeDetails>()->ForEachUserImage([&](engine::UiImage& i) { EXPECT_EQ(i.sprite, photo); });
  // The locked theme shows in place of the applied one, which stays placed.
  EXPECT_EQ(m.themes->transform().localScale, engine::Vec3{});
  EXPECT_EQ(m.previewTheme->transform().localScale, engine::Vec3::One());
  EXPECT_TRUE(editor_->selectedPrefabTheme);
}

TEST_F(ThemesTest, TheUnlockerRegistersBeforeItsFirstFrameNotAtCreation) {
  auto* go = engine_->CreateObject("Unlocker");
  auto* unlock = go->AddComponent<UnlockTheme>();
  // Before the frame the instance may be empty or an earlier unlocker; it just must not be the new
  // one yet.
  EXPECT_NE(UnlockTheme::instance.Get(), unlock);
  engine_->Frame();
  EXPECT_EQ(UnlockTheme::instance.Get(), unlock);
}

}  // namespace
}  // namespace quib
