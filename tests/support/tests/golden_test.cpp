/*
 * Checks image comparison in memory first, then the PNG and golden file handling on disk. The file
 * tests share a fixture that gives them a scratch directory and sets the environment variables
 * that steer MatchesGolden. Each image is a flat colour with at most a few pixels changed, so the
 * expected differences can be worked out by hand.
 */
#include "tests/support/Golden.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

namespace quib::test {
namespace {

namespace fs = std::filesystem;

engine::Image Filled(int w, int h, uint32_t argb) {
  engine::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Row(y)[x] = argb;
  return img;
}

class GoldenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("quib-golden-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("QUIB_GOLDEN_OUT", (dir / "out").c_str(), 1);
    // A value inherited from the shell would put the mismatch tests into update mode.
    unsetenv("QUIB_UPDATE_GOLDEN");
  }
  void TearDown() override {
    unsetenv("QUIB_GOLDEN_OUT");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST(GoldenCompare, ToleranceDecidesWhichDifferencesCount) {
  const engine::Image base = Filled(10, 10, 0xff808080u);
  struct Case {
    const char* name;
    uint32_t changed;  // written into pixel (3, 4)
    Tolerance tolerance;
    bool within;
  };
  // Going from 0x80 to 0x84 differs by 4, within the limit of 8; 0x80 to 0xff differs by 127. That
  // one pixel of 100 is a share of exactly 0.01, so the third case also pins the limit as
  // inclusive.
  const Case cases[] = {
      {"small change under the channel limit", 0xff848080u, {8, 0.0}, true},
      {"large change in one pixel, no share allowed", 0xffff8080u, {8, 0.0}, false},
      {"large change in one pixel, 1% allowed", 0xffff8080u, {8, 0.01}, true},
      {"alpha counts as a channel", 0x80808080u, {8, 0.0}, false},
  };
  for (const Case& c : cases) {
    engine::Image actual = base;
    actual.Row(4)[3] = c.changed;
    const Comparison cmp = CompareImages(actual, base, c.tolerance);
    EXPECT_EQ(cmp.Within(c.tolerance), c.within) << c.name;
  }
}

TEST(GoldenCompare, DifferentSizesNeverMatch) {
  // This tolerance accepts any pixel difference, so only the size can make the comparison fail.
  const Comparison c = CompareImages(Filled(4, 4, 0), Filled(4, 5, 0), Tolerance{255, 1.0});
  EXPECT_FALSE(c.sameSize);
  EXPECT_FALSE(c.Within(Tolerance{255, 1.0}));
}

TEST_F(GoldenFiles, PngRoundTripKeepsPremultipliedPixels) {
  engine::Image img = Filled(3, 2, 0xff102030u);
  img.Row(1)[2] = 0x80400000u;  // half-transparent premultiplied red
  img.Row(0)[0] = 0x00000000u;
  const std::string path = (dir / "round.png").string();
  SavePng(img, path);
  const engine::Image back = LoadPng(path);
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  // PNG stores colour not multiplied by alpha, so the round trip may round: 0x40 at alpha 0x80
  // becomes 127.5, which has to be stored as a whole number.
  const Comparison c = CompareImages(back, img, Tolerance{1, 0.0});
  EXPECT_TRUE(c.Within(Tolerance{1, 0.0})) << "max diff " << c.maxChannelDiff;
}

TEST_F(GoldenFiles, MismatchWritesActualAndDiff) {
  const std::string golden = (dir / "frame.png").string();
  SavePng(Filled(8, 8, 0xff000000u), golden);
  EXPECT_TRUE(MatchesGolden(Filled(8, 8, 0xff000000u), golden));

  const auto result = MatchesGolden(Filled(8, 8, 0xffffffffu), golden);
  EXPECT_FALSE(result);
  EXPECT_TRUE(fs::exists(dir / "out" / "frame.actual.png"));
  EXPECT_TRUE(fs::exists(dir / "out" / "frame.diff.png"));
  const engine::Image diff = LoadPng((dir / "out" / "frame.diff.png").string());
  EXPECT_GT((diff.At(0, 0) >> 16) & 0xff, 128u) << "differing pixels show red";
}

TEST_F(GoldenFiles, MissingGoldenFailsUnlessUpdating) {
  const std::string golden = (dir / "new.png").string();
  EXPECT_FALSE(MatchesGolden(Filled(2, 2, 0xff00ff00u), golden));
  EXPECT_FALSE(fs::exists(golden));

  // The update run creates the golden. With the variable cleared again, the same green must match
  // and blue must fail, which shows that the saved file is really compared.
  setenv("QUIB_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(MatchesGolden(Filled(2, 2, 0xff00ff00u), golden));
  unsetenv("QUIB_UPDATE_GOLDEN");
  EXPECT_TRUE(MatchesGolden(Filled(2, 2, 0xff00ff00u), golden));
  EXPECT_FALSE(MatchesGolden(Filled(2, 2, 0xff0000ffu), golden));
}

TEST_F(GoldenFiles, UnreadablePngNamesTheFile) {
  const std::string path = (dir / "missing.png").string();
  try {
    LoadPng(path);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
}

}  // namespace
}  // namespace quib::test
