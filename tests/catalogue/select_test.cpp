// Selecting a catalogue template: its bundle's template goes on show and
// only then becomes the choice; a bundle that does not open leaves the
// previous template on show and chosen.

#include <fstream>

#include "CatalogueSceneTest.h"
#include "engine/core/Engine.h"
#include "tests/support/ZipFiles.h"

namespace quib {
namespace {

using quibtest::Entry;
namespace fs = std::filesystem;

class SelectTest : public quibtest::CatalogueSceneTest {
 protected:
  // A bundle holding one template object, "Template", with `child` inside it.
  std::string Bundle(const std::string& name, const std::string& child) {
    const std::string path = (dir_ / "bundles" / name).string();
    auto zip = quib::test::MakeZip(
        {{"manifest.json", R"({"format": 1, "name": ")" + name + R"(", "objects": {"Template": "t.prefab.json"}})"},
         {"t.prefab.json", R"({"name": "Template", "components": [{"type": "RectTransform"}], "children": [{"name": ")" +
                               child + R"(", "components": [{"type": "RectTransform"}]}]})"}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    return path;
  }
  void Deliver(const std::vector<std::pair<int, std::string>>& entries) {
    std::string list;
    for (auto& [id, path] : entries)
      list += (list.empty() ? "" : ",") + Entry(id, "\"BundlePath\":\"" + path + "\",\"ImgPath\":\"thumb" +
                                                        std::to_string(id) + ".png\"");
    catalogue_->LoadJson("{\"LyricsTemplates\": [" + list + "], \"orderList\": []}");
  }
  void Select(int id) {
    Button(id)->SelectParticleButton->onClick.Invoke();
    EXPECT_TRUE(cover_->activeSelf());
    for (int i = 0; i < 10 && cover_->activeSelf(); ++i) engine_->Frame();
    EXPECT_FALSE(cover_->activeSelf());
  }
  // The name of the child inside the template on show, or "".
  std::string OnShow() const {
    auto* shown = setting_->selectedTemplate.Get();
    return shown && !shown->children().empty() ? shown->children()[0]->name : "";
  }
};

TEST_F(SelectTest, ATemplateOnShowBecomesTheChoice) {
  Deliver({{5, Bundle("five.bundle", "Five")}, {6, Bundle("six.bundle", "Six")}});
  engine::Time::set_timeScale(0);
  Select(5);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(OnShow(), "Five");
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 5);
  EXPECT_TRUE(selection_->shouldLoadPartileFromBundle);
  EXPECT_EQ(selection_->prefabName, "Template");
  EXPECT_EQ(selection_->themeName, "T5");
  EXPECT_EQ(selection_->thumbPath, "thumb5.png");
  ASSERT_TRUE(selection_->tempalateBundle);
  EXPECT_EQ(selection_->tempalateBundle->name(), "five.bundle");
  EXPECT_EQ(catalogue_->currentSelectedTemplate, 5);
  EXPECT_EQ(setting_->lastSelectedTemplate, 5);
  EXPECT_EQ(setting_->selectedTemplateButton.Get(), &Button(5)->gameObject());
  EXPECT_EQ(Button(5)->Border->sprite, setting_->templateSelectedBorder);

  // Chosen again by id, from the editor.
  Select(6);
  catalogue_->LoadParticalById(5);
  for (int i = 0; i < 10 && cover_->activeSelf(); ++i) engine_->Frame();
  EXPECT_EQ(OnShow(), "Five");
  EXPECT_EQ(Button(6)->Border->sprite, setting_->templateUnSelectBorder);
  catalogue_->LoadParticalById(77);  // no such entry: nothing happens
  EXPECT_FALSE(cover_->activeSelf());
  EXPECT_EQ(OnShow(), "Five");
}

TEST_F(SelectTest, ABundleThatDoesNotOpenLeavesThePreviousChoice) {
  const std::string broken = (dir_ / "bundles" / "broken.bundle").string();
  std::ofstream(broken) << "<html>not a bundle</html>";
  Deliver({{5, Bundle("five.bundle", "Five")}, {8, broken}, {9, (dir_ / "bundles" / "absent.bundle").string()}});
  Select(5);
  for (int id : {8, 9}) {
    SCOPED_TRACE(id);
    Select(id);
    EXPECT_EQ(OnShow(), "Five");
    EXPECT_EQ(selection_->lyricTemplateToUnlock, 5);
    EXPECT_EQ(selection_->themeName, "T5");
    EXPECT_EQ(selection_->tempalateBundle->name(), "five.bundle");
    EXPECT_EQ(setting_->selectedTemplateButton.Get(), &Button(5)->gameObject());
  }
  EXPECT_TRUE(log_.Contains("Bundle file loaded from storage but cannot generate."));
}

TEST_F(SelectTest, AnIdBeyondSixteenBitsFailsWhenSelectedAndHidesTheCover) {
  Deliver({{40000, Bundle("big.bundle", "Big")}});
  EXPECT_THROW(catalogue_->SetTemaplateClickForWebItems(40000, "", "", "T", "Template", &Button(40000)->gameObject(), "1"),
               OverflowError);
  EXPECT_FALSE(cover_->activeSelf());
  engine_->Frame();
  EXPECT_EQ(OnShow(), "");
}

}  // namespace
}  // namespace quib
