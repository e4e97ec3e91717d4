// Where the watermark goes: the corner the template on show asks for, built-in
// or from a bundle; the random top place, each with the same chance.

#include "EditorTestEngine.h"
#include "app/Setup.h"
#include "editor/WatermarkLogo.h"
#include "engine/bundle/Bundle.h"
#include "engine/ui/CanvasGroup.h"

namespace quib {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class WatermarkTest : public quibtest::EditorTestEngine {
 protected:
  void SetUp() override {
    EditorTestEngine::SetUp();
    app::RegisterAllTypes();
    Start();
    app::AddModuleSystems(*engine_);  // the fades
  }
  engine::GameObject* Place(const std::string& name) {
    auto* go = engine_->CreateObject(name, nullptr, true);
    // A place starts both transparent and inactive, so whatever Shown() and Alpha() report later
    // was done by the logo.
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->SetActive(false);
    places_.push_back(go);
    return go;
  }
  // A watermark panel shown: its logo places the watermark at its start.
  WatermarkLogo* Show() {
    // Show() runs many times in one test. Places from the last run must go at once, or their equal
    // names would confuse Shown() and Alpha(); the list is then cleared because its pointers are
    // dead.
    for (auto* p : places_) engine_->DestroyImmediate(p);
    places_.clear();
    // The panel sleeps while its lists are filled, because the logo picks its place when it
    // starts. Waking it earlier would start it with no places to choose from.
    auto* panel = Sleeping("WaterMarkPanel", true);
    auto* logo = panel->AddComponent<WatermarkLogo>();
    for (const char* n : {"TopSide0", "TopSide1", "TopSide2"}) logo->topSide.push_back(Place(n));
    logo->topLeft = Place("TopLeft");
    logo->topRight = Place("TopRight");
    logo->allWatermark = {logo->topLeft, logo->topRight};
    // The panel joins the list so the next Show() destroys it too, which is why Shown() has to
    // skip the object carrying the logo.
    places_.push_back(panel);
    Wake(panel);
    engine_->Frame();
    return logo;
  }
  // A built-in template asking for `corner`, as the selection holds it.
  void BuiltIn(WaterMarkPosition corner) {
    auto* go = Sleeping("Template");
    go->AddComponent<TemplateDataD>()->_WaterMarkPosition = corner;
    ExportController::instance->selectedLyricsTemplate = go;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (auto* p : places_)
      if (p->activeSelf() && p->GetComponent<WatermarkLogo>() == nullptr) names.push_back(p->name);
    return names;
  }
  float Alpha(const std::string& name) const {
    for (auto* p : places_)
      if (p->name == name) return p->GetComponent<engine::CanvasGroup>()->alpha;
    // No alpha is negative, so a misspelt name fails the lower bound in the test.
    return -1;
  }
  std::vector<engine::GameObject*> places_;
};

TEST_F(WatermarkTest, TheTemplatesCornerOrTopRight) {
  struct Case {
    const char* what;
    std::optional<WaterMarkPosition> corner;
    const char* shown;
  };
  const Case cases[] = {{"TopLeft", WaterMarkPosition::TopLeft, "TopLeft"},
                        {"TopRight", WaterMarkPosition::TopRight, "TopRight"},
                        {"no template", std::nullopt, "TopRight"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the last one, which has no corner, does not inherit the
    // template before it.
    ExportController::instance->selectedLyricsTemplate = nullptr;
    if (c.corner) BuiltIn(*c.corner);
    Show();
    EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
    // Faded in over a second of play.
    for (int i = 0; i < 14; ++i) engine_->Frame();
    EXPECT_GT(Alpha(c.shown), 0.3f);  // half-way, on the fade's easing
    EXPECT_LT(Alpha(c.shown), 0.9f);
    for (int i = 0; i < 16; ++i) engine_->Frame();
    EXPECT_FLOAT_EQ(Alpha(c.shown), 1);
  }
}

TEST_F(WatermarkTest, ABundleTemplatesCornerIsItsOwn) {
  BuiltIn(WaterMarkPosition::TopRight);  // the built-in template chosen before
  auto& selection = *ExportController::instance;
  selection.tempalateBundle = engine::Bundle::FromEntries(
      {{"manifest.json", Bytes(R"({"format": 1, "name": "corner", "objects": {"Card": "objects/Card.prefab.json"}})")},
       {"objects/Card.prefab.json",
        Bytes(R"({"name": "Card", "components": [{"type": "Transform"},
                  {"type": "TemplateDataD", "_WaterMarkPosition": "TopLeft"}]})")}},
      "corner.bundle");
  // This must match the key under "objects" in the manifest, which leads to the prefab's file.
  selection.prefabName = "Card";
  selection.shouldLoadPartileFromBundle = true;
  WatermarkLogo* logo = Show();
  EXPECT_EQ(logo->positionName(), "TopLeft");
  EXPECT_EQ(Shown(), std::vector<std::string>{"TopLeft"});
}

TEST_F(WatermarkTest, TopRandomPicksEachTopPlaceAboutAThird) {
  BuiltIn(WaterMarkPosition::TopRandom);
  std::map<std::string, int> picks;
  const int runs = 300;
  for (int seed = 0; seed < runs; ++seed) {
    // Seeded before Show(), where the pick is made, so the 300 picks are the same on every run.
    engine_->Seed(static_cast<uint32_t>(seed));
    Show();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    ++picks[shown[0]];
  }
  ASSERT_EQ(picks.size(), 3u);
  // The expected count is 100 with a standard deviation of sqrt(300 * 1/3 * 2/3), about 8.2, so
  // three of them come to about 24.5.
  for (auto& [name, n] : picks) EXPECT_NEAR(n, runs / 3, 25) << name;  // about 3 sigma
}

}  // namespace
}  // namespace quib
