// The preview texture: its size from the screen width (stored or current),
// where it is shown and where it is not.

#include "EditorTestEngine.h"
#include "editor/Projector.h"

namespace quib {
namespace {

// Covers the preview texture at two levels: first the plain size function, then a Projector woken
// in the test engine. The component takes its size from the stored preferences or the screen, so
// both are set before it wakes. One texture of that size then has to reach the camera and the raw
// images that show it.
TEST(PreviewSizeTest, WidthsPickPortraitSizesAndFallBackToTheScreen) {
  struct Case {
    int w;
    PreviewSize want;
  };
  const PreviewSize screen{1000, 1700};
  // Both edges of each band are probed: 240 and 400 give 320x570, while 401 already gives 480x854.
  // Below 240 and above 1620 the passed screen size comes back; 1000x1700 equals no band's size,
  // so the two outcomes cannot be confused.
  const Case cases[] = {{0, screen},           {239, screen},          {240, {320, 570}},   {400, {320, 570}},
                        {401, {480, 854}},     {600, {480, 854}},      {601, {720, 1280}},  {960, {720, 1280}},
                        {961, {1080, 1920}},   {1260, {1080, 1920}},   {1261, {1440, 2560}}, {1620, {1440, 2560}},
                        {1621, screen},        {4000, screen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    PreviewSize got = PreviewSizeFor(c.w, screen.width, screen.height);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
  }
}

class ProjectorTest : public quibtest::EditorTestEngine {
 protected:
  // Needs Start() first. The object is created asleep so that the camera and all five raw images
  // are assigned before Wake() lets the component run.
  Projector* Make() {
    auto* go = Sleeping("Projector");
    auto* p = go->AddComponent<Projector>();
    p->cam = go->AddComponent<engine::Camera>();
    for (auto [slot, name] : {std::pair{&p->previewRaw, "previewRaw"}, {&p->unlockPanelRaw, "unlockPanelRaw"},
                              {&p->unlockTransactionRaw, "unlockTransactionRaw"}, {&p->unlockThemeRaw, "unlockThemeRaw"},
                              {&p->previewPanelRaw, "previewPanelRaw"}})
      *slot = engine_->CreateObject(name, nullptr, true)->AddComponent<engine::RawImage>();
    Wake(go);
    return p;
  }
};

TEST_F(ProjectorTest, StoredWidthChoosesTheSizeAndTheScreenIsTheFallback) {
  struct Case {
    int stored;  // 0: no resolution stored
    int screenW, screenH;
    int w, h;
  };
  const Case cases[] = {{300, 1000, 1700, 320, 570},
                        {1080, 720, 1280, 1080, 1920},
                        {2000, 1000, 1700, 1000, 1700},
                        {0, 720, 1280, 720, 1280},
                        {0, 200, 356, 200, 356}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " on " + std::to_string(c.screenW));
    engine::PlayerPrefs::SetInt("ResolutionStored", c.stored ? 1 : 0);
    engine::PlayerPrefs::SetInt("Width", c.stored);
    // A height of 1 appears in none of the expected sizes, so the texture's height has to come
    // from the width's band or from the screen.
    engine::PlayerPrefs::SetInt("Height", 1);
    engine::Run::Current().screen.width = c.screenW;
    engine::Run::Current().screen.height = c.screenH;
    Start();
    Projector* p = Make();
    ASSERT_TRUE(p->rednTexture);
    EXPECT_EQ(p->rednTexture->width(), c.w);
    EXPECT_EQ(p->rednTexture->height(), c.h);
    EXPECT_EQ(p->rednTexture->depth(), 100);
    // Each pass starts its own engine after changing the preferences and screen; p must not be
    // used past this point.
    engine_.reset();
  }
}

TEST_F(ProjectorTest, TheTextureGoesToTheCameraAndThreeRawImagesOnly) {
  Start();
  Projector* p = Make();
  EXPECT_EQ(Projector::instance.Get(), p);
  EXPECT_EQ(p->cam->targetTexture.get(), p->rednTexture.get());
  for (auto* raw : {&p->previewRaw, &p->unlockPanelRaw, &p->unlockTransactionRaw}) {
    EXPECT_EQ((*raw)->texture.get(), p->rednTexture.get()) << (*raw)->gameObject().name;
    EXPECT_TRUE((*raw)->enabled());
  }
  // Without a texture these would paint a blank rectangle over the screen.
  for (auto* raw : {&p->unlockThemeRaw, &p->previewPanelRaw}) {
    EXPECT_FALSE((*raw)->texture) << (*raw)->gameObject().name;
    EXPECT_FALSE((*raw)->enabled());
  }
}

}  // namespace
}  // namespace quib
