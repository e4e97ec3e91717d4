// The photo loader in an editor scene: photo files made on the fly, read into
// sprites after the fixed wait, and every kind of bad file logged and left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/ImageLoader.h"
#include "PhotoSceneTest.h"
#include "tests/support/PhotoFiles.h"

namespace quib {
namespace {

using quib::test::EncodePhoto;
using quib::test::PhotoFormat;

using ImageLoaderTest = quibtest::PhotoSceneTest;

TEST_F(ImageLoaderTest, ReadsAPhotoIntoAWholePictureSpriteAfterTheWait) {
  const auto path = Photo("red.png", 0xffff0000u, 8, 6);
  engine_->Frame();
  loader_->StartCoroutine(loader_->LoadImageFromGivenPath(path));
  Frames(2);  // 0.067 s: still waiting
  EXPECT_TRUE(loader_->pathSprites.empty());
  Frames(2);
  ASSERT_EQ(loader_->pathSprites.size(), 1u);
  const auto& sprite = loader_->pathSprites[0]->sprite();
  EXPECT_EQ(sprite.rect.width, 8);
  EXPECT_EQ(sprite.rect.height, 6);
  EXPECT_EQ(sprite.pivot.x, 0.5f);
  EXPECT_EQ(sprite.pivot.y, 0.5f);
  EXPECT_EQ(sprite.pixelsPerUnit, 100);
  EXPECT_FALSE(log_.Contains("Err "));
}

TEST_F(ImageLoaderTest, BadPhotosAreLoggedAndLeftOut) {
  // A PNG whose header claims 20 000 pixels across.
  auto huge = EncodePhoto({4, 4, std::vector<uint32_t>(16, 0xff00ff00u)}, PhotoFormat::Png);
  huge[16] = 0, huge[17] = 0, huge[18] = 0x4e, huge[19] = 0x20;
  quib::test::WriteBytes((dir_ / "huge.png").string(), huge);
  quib::test::WriteBytes((dir_ / "notes.png").string(), {'h', 'e', 'l', 'l', 'o'});
  std::filesystem::create_directories(dir_ / "folder.png");
  struct Case {
    std::string path;
    bool unreadable;  // "Err 1 : " before the "Err 2 : " every failure has
    std::string says;
  };
  const std::vector<Case> cases = {
      {"", true, "path is empty"},
      {(dir_ / "missing.png").string(), true, "missing.png"},
      {(dir_ / "folder.png").string(), true, "folder.png"},
      {(dir_ / "notes.png").string(), false, "notes.png"},
      {(dir_ / "huge.png").string(), false, "20000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log_.Clear();
    loader_->StartCoroutine(loader_->LoadImageFromGivenPath(c.path));
    Frames(5);
    EXPECT_TRUE(loader_->pathSprites.empty());
    EXPECT_EQ(log_.Count("Err 1 : "), c.unreadable ? 1u : 0u);
    EXPECT_EQ(log_.Count("Err 2 : "), 1u);
    bool named = false;
    for (const auto& line : log_.Lines()) named |= line.find(c.says) != std::string::npos;
    EXPECT_TRUE(named);
  }
}

}  // namespace
}  // namespace quib
