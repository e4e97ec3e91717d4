#include <fstream>

#include "UiTestSupport.h"
#include "engine/assets/RenderTexture.h"
#include "tests/support/SyntheticSongs.h"

namespace engine::test {

namespace {

// A scene of raw images, one a picture.
void WriteScene(const std::filesystem::path& file, const std::string& name, std::vector<std::string> pictures) {
  std::string objects;
  for (size_t i = 0; i < pictures.size(); ++i)
    objects += std::string(i ? "," : "") + R"({"name": "shows)" + std::to_string(i) +
               R"(", "components": [{"type": "RawImage", "texture": {"asset": ")" + pictures[i] + R"("}}]})";
  std::ofstream(file) << R"({"name": ")" << name << R"(", "objects": [)" << objects << "]}";
}

}  // namespace

using ScenePictures = UiTest;

// The pictures only the last scene showed are let go at a scene change and
// load again the same; what is still in use keeps its instance, and so does
// a render texture, whose pixels whoever draws into it shares.
TEST_F(ScenePictures, ThoseOnlyTheLastSceneUsedAreLetGo) {
  quibtest::TempDir dir;
  WriteScene(dir / "a.scene.json", "a", {"pictures/photo.png", "pictures/dot.png", "pictures/kept.rendertexture.json"});
  WriteScene(dir / "b.scene.json", "b", {"pictures/dot.png"});
  render.reset();
  EngineSettings settings;
  settings.scenes = {(dir / "a.scene.json").string(), (dir / "b.scene.json").string()};
  engine.reset();
  engine = std::make_unique<Engine>(settings);
  AssetDb::SetRoot(kUiFixtures);  // a new engine starts a new run
  engine->LoadScene(0);
  engine->Frame();

  std::weak_ptr<TextureAsset> photo = AssetDb::Load<TextureAsset>("pictures/photo.png");
  const std::vector<uint8_t> photoPixels = photo.lock()->Pixels()->pixels;
  std::weak_ptr<TextureAsset> dot = AssetDb::Load<TextureAsset>("pictures/dot.png");
  std::weak_ptr<TextureAsset> target = AssetDb::Load<TextureAsset>("pictures/kept.rendertexture.json");
  ASSERT_TRUE(std::dynamic_pointer_cast<RenderTexture>(target.lock()));

  engine->LoadScene(1);
  engine->Frame();
  EXPECT_TRUE(photo.expired());
  ASSERT_FALSE(dot.expired());
  EXPECT_EQ(AssetDb::Load<TextureAsset>("pictures/dot.png"), dot.lock());
  EXPECT_FALSE(target.expired());
  const auto again = AssetDb::Load<TextureAsset>("pictures/photo.png");
  EXPECT_EQ(again->Pixels()->pixels, photoPixels);
  EXPECT_EQ(AssetDb::KeyOf(again), "pictures/photo.png");

  // Held by code rather than a scene, a picture stays too.
  engine->LoadScene(1);
  engine->Frame();
  EXPECT_EQ(AssetDb::Load<TextureAsset>("pictures/photo.png"), again);
}

}  // namespace engine::test
