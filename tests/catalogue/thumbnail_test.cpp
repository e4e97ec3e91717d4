// Catalogue thumbnails: loaded only near the strip's reference point, a web
// address downloaded into the thumbnail folder under its own file name and
// shown two seconds later, and every failure given up for good.

#include <chrono>
#include <cmath>
#include <thread>

#include "CatalogueSceneTest.h"
#include "CatalogueServer.h"
#include "catalogue/records/DownloadPaths.h"
#include "engine/core/Transform.h"
#include "tests/support/PhotoFiles.h"

namespace quib {
namespace {

using quibtest::Entry;
namespace fs = std::filesystem;

// Runs the catalogue scene against a local server that counts requests. Two clocks are in play:
// the scene advances by fixed frames, while the server works in real time, so waits go through
// FramesUntil or Seconds. On the button, _IsThumbnailLoaded means the attempt is over, and the
// sprite tells whether it succeeded.
class ThumbnailTest : public quibtest::CatalogueSceneTest {
 protected:
  // A catalogue button showing `img`, `distance` units from the reference point.
  TemplateButtonDetails* Offer(int id, const std::string& img, float distance = 0) {
    catalogue_->LoadJson("{\"LyricsTemplates\": [" + Entry(id, "\"ImgPath\":\"" + img + "\"") + "]}");
    auto* d = Button(id);
    const engine::Vec3 at = d->transform().position();
    editor_->pointCheck->transform().set_position({at.x + distance, at.y, at.z});
    const engine::Vec3 p = editor_->pointCheck->transform().position() - at;
    // Compared exactly, because the reach test sits right on the limit of 810 units and a rounding
    // loss in the positions would put the button on the wrong side of it.
    EXPECT_EQ(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), distance);
    return d;
  }
  // Game seconds on the fixed clock, pausing between frames so the server runs.
  void Seconds(float s) {
    // At 30 frames a second 1.5 gives 45 frames, which take at least 90 ms of real time through
    // the sleeps.
    const int frames = static_cast<int>(std::lround(s * 30));
    for (int i = 0; i < frames; ++i) {
      engine_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  quibtest::CatalogueServer server_;
};

TEST_F(ThumbnailTest, OnlyAButtonWithinReachLoadsItsThumbnail) {
  // 810.5 is just out of reach and exactly 810 is still within it, so the limit is inclusive.
  auto* far = Offer(1, server_.Url("/thumbs/far.png"), 810.5f);
  Seconds(2);
  EXPECT_EQ(server_.Asked("/thumbs/far.png"), 0u);
  EXPECT_FALSE(far->_IsThumbnailLoaded);

  far->transform().set_position({-5000, 0, 0});  // out of reach of where the point goes next
  auto* edge = Offer(2, server_.Url("/thumbs/edge.png"), 810);
  ASSERT_TRUE(FramesUntil([&] { return server_.Asked("/thumbs/edge.png") == 1; }));
  EXPECT_EQ(server_.Asked("/thumbs/far.png"), 0u);
  (void)edge;
}

TEST_F(ThumbnailTest, AWebThumbnailLandsUnderItsNameAndShowsTwoSecondsLater) {
  // The query part ?v=2 must not end up in the file name thumb7.png.
  auto* d = Offer(7, server_.Url("/thumbs/thumb7.png?v=2"));
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(dir_ / "thumbs" / "thumb7.png"); }));
  EXPECT_EQ(d->dwldThumbCompletePath, (dir_ / "thumbs" / "thumb7.png").string());
  EXPECT_FALSE(d->Thumbnail->sprite);
  // 45 frames after the file was seen the sprite must still be unset; the wait that follows covers
  // the rest of the two seconds.
  Seconds(1.5f);
  EXPECT_FALSE(d->Thumbnail->sprite);  // not before the two seconds
  ASSERT_TRUE(FramesUntil([&] { return d->_IsThumbnailLoaded; }, 60));
  ASSERT_TRUE(d->Thumbnail->sprite);
  EXPECT_EQ(d->Thumbnail->sprite->sprite().rect.width, 40);
  EXPECT_EQ(d->_ThumbnailPath, d->dwldThumbCompletePath);
  EXPECT_TRUE(log_.Contains("Download Thumbnail saved to: " + Backslashed(d->dwldThumbCompletePath) + "\r\n"));
  Seconds(3);
  EXPECT_EQ(server_.Asked("/thumbs/thumb7.png?"), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "thumbs"), fs::directory_iterator()), 1);
}

TEST_F(ThumbnailTest, FailedThumbnailsAreGivenUpAndNeverAskedAgain) {
  struct Case {
    const char* what;
    std::string img;
    std::string path;  // asked of the server, once
  };
  const Case cases[] = {
      {"missing local file", (dir_ / "nothing.png").string(), ""},
      {"web 404", server_.Url("/missing/t.png"), "/missing/t.png"},
      {"web answer that is no picture", server_.Url("/notzip"), "/notzip"},
  };
  int id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* d = Offer(id++, c.img);
    // The flag turns true after a failure too, with no sprite set, and the three seconds below
    // would reveal a second request.
    ASSERT_TRUE(FramesUntil([&] { return d->_IsThumbnailLoaded; }));
    EXPECT_FALSE(d->Thumbnail->sprite);
    Seconds(3);
    if (!c.path.empty()) EXPECT_EQ(server_.Asked(c.path), 1u);
    EXPECT_TRUE(fs::is_empty(dir_ / "thumbs"));
  }
  EXPECT_TRUE(log_.Contains("Texture Loading Exception : "));
  EXPECT_TRUE(fs::is_empty(dir_ / "cache"));
}

TEST_F(ThumbnailTest, ALocalThumbnailShowsAtOnce) {
  auto png = quib::test::EncodePhoto(quib::test::Quadrants(20, 10), quib::test::PhotoFormat::Png);
  const fs::path file = dir_ / "local thumb.png";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Offer names it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  auto* d = Offer(3, file.string());
  ASSERT_TRUE(FramesUntil([&] { return d->_IsThumbnailLoaded; }, 60));
  ASSERT_TRUE(d->Thumbnail->sprite);
  EXPECT_EQ(d->Thumbnail->sprite->sprite().rect.width, 20);
}

TEST_F(ThumbnailTest, AHostileThumbnailNameWritesNothing) {
  // Percent-decoded, the first two end in ../x and a/b, and the third has no file name at all.
  // Each is given up before a request is made, so the server's count stays at zero.
  const char* names[] = {"/thumbs/%2e%2e%2fx", "/thumbs/a%2Fb", "/thumbs/"};
  int id = 20;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto* d = Offer(id++, server_.Url(name));
    ASSERT_TRUE(FramesUntil([&] { return d->_IsThumbnailLoaded; }));
    EXPECT_FALSE(d->Thumbnail->sprite);
  }
  Seconds(1);
  EXPECT_EQ(server_.AskedAll(), 0u);
  EXPECT_TRUE(fs::is_empty(dir_ / "thumbs"));
  // Going up one level from the thumbnail folder, ../x would have landed here.
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

}  // namespace
}  // namespace quib
