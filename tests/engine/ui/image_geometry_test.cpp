// Where sliced and tiled pieces land, how the aspect fitter sizes a photo,
// and sprite files with borders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ImageGeometry.h"
#include "engine/assets/TextureAsset.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

using namespace engine::test;

TEST(ImageGeometry, SlicedCornersKeepTheirSizeAndBordersShrinkWhenTheRectIsSmaller) {
  // A 30 x 30 sprite with a 10-pixel border at (100, 50) in its atlas.
  const Rect source{100, 50, 30, 30};
  const Sprite::Border border{10, 10, 10, 10};
  auto pieces = SlicedPieces({0, 0, 200, 100}, source, border, 1, true);
  ASSERT_EQ(pieces.size(), 9u);
  // Bottom-left corner: local bottom-left, the source's bottom rows.
  EXPECT_EQ(pieces[0].local, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(pieces[0].source, (Rect{100, 70, 10, 10}));
  // Centre: stretched, from the source's middle.
  EXPECT_EQ(pieces[4].local, (Rect{10, 10, 180, 80}));
  EXPECT_EQ(pieces[4].source, (Rect{110, 60, 10, 10}));
  // Top-right corner: the source's top rows.
  EXPECT_EQ(pieces[8].local, (Rect{190, 90, 10, 10}));
  EXPECT_EQ(pieces[8].source, (Rect{120, 50, 10, 10}));

  // Two units per pixel and a rectangle narrower than both borders.
  pieces = SlicedPieces({0, 0, 30, 100}, source, border, 2, false);
  ASSERT_EQ(pieces.size(), 6u);  // no centre, and the middle column has no width
  EXPECT_EQ(pieces[0].local, (Rect{0, 0, 15, 20}));
  EXPECT_EQ(pieces.back().local, (Rect{15, 80, 15, 20}));
}

TEST(ImageGeometry, TilesRepeatFromTheBottomLeftAndTheLastOnesAreCut) {
  const Rect source{0, 0, 20, 10};
  auto pieces = TiledPieces({0, 0, 50, 15}, source, {}, 1);
  ASSERT_EQ(pieces.size(), 6u);  // 3 columns x 2 rows
  EXPECT_EQ(pieces[0].local, (Rect{0, 0, 20, 10}));
  EXPECT_EQ(pieces[0].source, source);
  // The last column shows the tile's left half; the top row its bottom half.
  EXPECT_EQ(pieces[2].local, (Rect{40, 0, 10, 10}));
  EXPECT_EQ(pieces[2].source, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(pieces[3].local, (Rect{0, 10, 20, 5}));
  EXPECT_EQ(pieces[3].source, (Rect{0, 5, 20, 5}));

  // A tiny tile over a large rectangle grows instead of making millions of pieces.
  pieces = TiledPieces({0, 0, 10000, 10000}, {0, 0, 1, 1}, {}, 1, 100);
  EXPECT_LE(pieces.size(), 100u);
  float area = 0;
  for (auto& p : pieces) area += p.local.width * p.local.height;
  EXPECT_FLOAT_EQ(area, 1e8f);
}

class FitterTest : public UiTest {};

TEST_F(FitterTest, EachModeSizesThePhotoInItsSlot) {
  struct Case {
    AspectMode mode;
    float aspect;
    Rect expected;  // in the slot's space (slot 300 x 200, centred)
  } cases[] = {
      {AspectMode::FitInParent, 0.5f, {-50, -100, 100, 200}},
      {AspectMode::FitInParent, 3, {-150, -50, 300, 100}},
      {AspectMode::EnvelopeParent, 0.5f, {-150, -300, 300, 600}},
      {AspectMode::EnvelopeParent, 3, {-300, -100, 600, 200}},
      // One side from the other, around the pivot.
      {AspectMode::WidthControlsHeight, 2, {-16, -36, 80, 40}},
      {AspectMode::HeightControlsWidth, 2, {-10, -22.5f, 50, 25}},
  };
  auto* slot = Ui("Slot");
  slot->rectTransform()->sizeDelta = {300, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode) * 10 + c.aspect);
    auto* photo = Ui("Photo", &slot->transform());
    photo->rectTransform()->sizeDelta = {80, 25};
    photo->rectTransform()->pivot = {0.2f, 0.9f};
    auto* f = photo->AddComponent<AspectRatioFitter>();
    f->aspectMode = c.mode;
    f->aspectRatio = c.aspect;
    f->ApplyLayout();
    const Rect r = photo->rectTransform()->rect();
    const Vec2 corner = photo->rectTransform()->LocalMatrix().Apply({r.x, r.y});
    EXPECT_NEAR(corner.x, c.expected.x, 1e-3);
    EXPECT_NEAR(corner.y, c.expected.y, 1e-3);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    engine->DestroyImmediate(photo);
  }
}

TEST(SpriteFile, BorderAndRectComeFromTheFileAndBadOnesAreRefusedByName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quib-sprite-file-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  quib::test::SavePng(Image(64, 32), (dir / "frame.png").string());
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  RegisterUiTypes();
  auto s = SpriteAsset::LoadFile(
      write("good.sprite.json", R"({"texture": "frame.png", "rect": [32, 0, 32, 32], "border": [4, 5, 6, 7]})"));
  EXPECT_EQ(s->sprite().rect, (Sprite::Rect{32, 0, 32, 32}));
  EXPECT_EQ(s->sprite().border, (Sprite::Border{4, 5, 6, 7}));
  EXPECT_EQ(s->SourceRect(), (Rect{32, 0, 32, 32}));

  const std::pair<const char*, const char*> bad[] = {
      {R"({"rect": [0, 0, 1, 1]})", "needs a \"texture\""},
      {R"({"texture": "frame.png", "rect": [40, 0, 32, 32]})", "outside its picture"},
      {R"({"texture": "frame.png", "border": [1, 2, 3]})", "needs 4 numbers"},
      {R"({"texture": "frame.png", "border": [1, -2, 3, 4]})", "must not be negative"},
  };
  for (auto& [text, why] : bad) {
    SCOPED_TRACE(text);
    try {
      SpriteAsset::LoadFile(write("bad.sprite.json", text));
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.sprite.json"), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
