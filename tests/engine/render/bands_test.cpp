#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/render/BandPool.h"
#include "engine/render/Painter.h"
#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

TEST(BandPool, CoversEveryRowOnceWhateverTheSplit) {
  BandPool pool(4);
  for (auto [begin, end, minRows] : {std::tuple{0, 1000, 64}, {5, 9, 1}, {0, 100, 64}, {3, 3, 1}}) {
    std::vector<std::atomic<int>> hits(1000);
    for (int run = 0; run < 3; ++run)
      ForBands(&pool, begin, end, minRows, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) ++hits[y];
      });
    for (int y = 0; y < 1000; ++y) ASSERT_EQ(hits[y], (y >= begin && y < end) ? 3 : 0) << begin << ".." << end;
  }
}

// Jobs follow one another faster than the workers wake: a worker late for one
// job must take no band of it once done, nor of the next.
TEST(BandPool, BackToBackJobsRunEachBandOnce) {
  BandPool pool(4);
  std::vector<std::atomic<int>> hits(200);
  for (int run = 0; run < 2000; ++run) {
    const int end = 20 + run % 180;
    ForBands(&pool, 0, end, 4, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) hits[y].fetch_add(1, std::memory_order_relaxed);
    });
    for (int y = 0; y < 200; ++y) ASSERT_EQ(hits[y].exchange(0), y < end ? 1 : 0) << "run " << run << " row " << y;
  }
}

// A band that throws: Run must not return while another thread still runs a
// band of the job (its body and rows belong to the caller), must hand the
// error to the caller, and the pool must serve the next job.
TEST(BandPool, ABandThatThrowsReachesTheCallerOnceEveryBandHasEnded) {
  BandPool pool(4);
  for (int failing = 0; failing < 12; ++failing) {
    std::atomic<int> running{0};
    EXPECT_THROW(ForBands(&pool, 0, 12, 1,
                          [&](int y0, int) {
                            if (y0 == failing) throw std::runtime_error("band");
                            ++running;
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                            --running;
                          }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0) << "band " << failing;
    std::vector<std::atomic<int>> hits(100);
    ForBands(&pool, 0, 100, 4, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) ++hits[y];
    });
    for (int y = 0; y < 100; ++y) ASSERT_EQ(hits[y], 1) << "band " << failing << " row " << y;
  }
}

// Every path that splits into bands, drawn with one thread and with four.
Image DrawScene(int threads) {
  Renderer2D r;
  r.SetThreads(threads);
  const ImagePtr photo = Share(Photo(320, 420, 7));
  Image target = Solid(300, 400, Argb(255, 20, 20, 20));
  Painter p(r, target);
  Quad q;
  q.size = {320, 420};
  q.transform = Affine::Translate(150, 200) * Affine::Scale(1.07, 1.03);
  const ToneEffect sepia{true, ToneMode::Sepia, 0.6f};
  DrawOptions toned;
  toned.tone = &sepia;
  p.DrawImage(photo, q, toned);
  q.transform = Affine::Translate(150, 200) * Affine::Rotate(17) * Affine::Scale(0.9, 0.9);
  p.DrawImage(photo, q);
  DrawOptions tinted;
  tinted.tint = {1, 0.6f, 0.4f, 0.7f};
  q.transform = Affine::Translate(150, 200) * Affine::Rotate(-40) * Affine::Scale(0.6, 0.6);
  p.DrawImage(photo, q, tinted);
  GradientEffect g;
  g.rotation = 33;
  g.color2 = {0.2f, 0.4f, 1, 0.5f};
  DrawOptions faded;
  faded.gradient = &g;
  faded.fill = Fill{FillMethod::Radial360, 0.7f, 1, false};
  Quad full;
  full.size = {300, 400};
  full.pivot = {0, 0};
  p.DrawImage(photo, full, faded);
  Material grey("GrayscaleEffect", "GrayscaleEffect");
  grey.SetFloat("_EffectAmount", 0.5f);
  Image copy = target;
  p.CopyThrough(copy, &grey);
  return target;
}

// A photo drawn smaller at one scale on two frames: the second is drawn from
// a pre-scaled copy, made in bands when there are threads.
Image DrawScaledTwice(int threads) {
  Renderer2D r;
  r.SetThreads(threads);
  const ImagePtr photo = Share(Photo(600, 900, 7));
  Image target = Solid(400, 600, Argb(255, 20, 20, 20));
  Quad q;
  q.size = {600, 900};
  q.transform = Affine::Translate(200, 300) * Affine::Scale(0.61, 0.59);
  for (int frame = 0; frame < 2; ++frame) {
    Painter p(r, target);
    p.DrawImage(photo, q);
    r.EndFrame();
  }
  return target;
}

TEST(BandPool, FramesAreTheSameWithOneThreadOrMany) {
  const Image copiedOne = DrawScaledTwice(1), copiedFour = DrawScaledTwice(4);
  EXPECT_TRUE(copiedOne.pixels == copiedFour.pixels) << "pre-scaled copy";
  const Image one = DrawScene(1), four = DrawScene(4);
  ASSERT_EQ(one.pixels.size(), four.pixels.size());
  EXPECT_TRUE(one.pixels == four.pixels);
}

}  // namespace
}  // namespace engine
