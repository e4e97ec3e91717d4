/*
 * Draws effects components into an in-memory picture and judges them by the pixels that come out.
 * A test places a component in the engine set up by FxTest, passes it to DrawingTest::Draw and
 * samples colour channels at points worked out from one fixed world-to-screen mapping, so changing
 * that mapping moves the expected pixels. Particles are emitted by hand and no frames are run,
 * which leaves them where they were born. The light test draws nothing and compares the collected
 * lights and their sum instead.
 */
#include "FxTestSupport.h"
#include "engine/fx/LensFlare.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/LineRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer2D.h"

namespace engine::test {
namespace {

// 720 × 1280, world y up, 100 pixels per unit, origin at the centre.
const Affine kWorldToScreen = Affine::Translate(360, 640) * Affine::Scale(100, -100);

class DrawingTest : public FxTest {
 protected:
  // Every call starts from a new, cleared image, so two calls can be compared without the first
  // showing through in the second. Only the renderer is kept between calls.
  Image Draw(Drawable& d, Color background = Color::Black()) {
    Image target(720, 1280);
    Painter painter(renderer, target);
    painter.Clear(background);
    DrawContext ctx{renderer, painter, kWorldToScreen};
    d.Draw(ctx);
    return target;
  }
  // The tests read red at shift 16, green at 8 and blue at 0. For 0xff804020, shift 16 gives 0x80,
  // which is 128.
  static int Channel(uint32_t px, int shift) { return int(px >> shift & 0xff); }
  // Judges by red alone, with 8 of 255 as the threshold, so it suits a dark background and shapes
  // that contain red.
  static int LitPixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += Channel(img.At(x, y), 16) > 8;
    return n;
  }
  Renderer2D renderer;
};

TEST_F(DrawingTest, TwoHundredAdditiveParticlesAppearInTheFrame) {
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
    p.shape.shapeType = ShapeType::Box;
    // 6 × 11 units become 600 × 1100 pixels, which fit in the 720 × 1280 picture, so each
    // particle's centre can be looked up with At.
    p.shape.scale = {6, 11, 0};
    p.main.startSpeed = 0;
    p.main.startSize = 0.2f;
    p.main.startColor = {1, 0.5f, 0.25f, 1};
  });
  ps->Emit(200);
  auto* r = ps->gameObject().AddComponent<ParticleSystemRenderer>();
  auto material = std::make_shared<Material>("Glow", "Particles/Additive");
  material->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
  r->material = material;
  const Image frame = Draw(*r, {0.1f, 0.1f, 0.1f, 1});
  const int backgroundRed = Channel(frame.At(0, 0), 16);
  int visible = 0;
  for (const SimParticle& p : ps->particles()) {
    const Vec2 c = kWorldToScreen.Apply({p.position.x, p.position.y});
    const uint32_t px = frame.At(int(c.x), int(c.y));
    // Added onto the grey: red rises most, and never below the background.
    visible += Channel(px, 16) > backgroundRed + 100 && Channel(px, 16) > Channel(px, 0);
  }
  EXPECT_EQ(visible, 200);
}

TEST_F(DrawingTest, AdditiveOverlapBrightensAndAlphaBlendedDoesNot) {
  struct Case {
    const char* shader;
    bool brighter;
  };
  const Case cases[] = {{"Particles/Additive", true}, {"Particles/Alpha Blended", false}};
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
      p.main.startSpeed = 0;
      p.main.startColor = {0.4f, 0.4f, 0.4f, 1};
      // Without a shape or speed both particles sit at the origin, which is pixel (360, 640), and
      // overlap completely.
      p.shape.enabled = false;
    });
    auto* r = ps->gameObject().AddComponent<ParticleSystemRenderer>();
    r->material = std::make_shared<Material>("m", c.shader);
    ps->Emit(1);
    const int one = Channel(Draw(*r).At(360, 640), 16);
    ps->Emit(1);
    const int two = Channel(Draw(*r).At(360, 640), 16);
    EXPECT_GT(one, 0) << c.shader;
    // One threshold serves both shaders: the additive one must gain more than 20 levels from the
    // second particle, the blended one at most 20.
    EXPECT_EQ(two > one + 20, c.brighter) << c.shader << " " << one << " " << two;
    engine->DestroyImmediate(&ps->gameObject());
  }
}

TEST_F(DrawingTest, MinimumParticleSizeKeepsTinyParticlesVisible) {
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
    p.main.startSpeed = 0;
    p.main.startSize = 0.001f;  // a tenth of a pixel
    p.shape.enabled = false;
  });
  ps->Emit(1);
  auto* r = ps->gameObject().AddComponent<ParticleSystemRenderer>();
  EXPECT_EQ(LitPixels(Draw(*r)), 0);
  r->minParticleSize = 0.02f;  // 25.6 pixels of 1280
  const int lit = LitPixels(Draw(*r));
  EXPECT_GT(lit, 100);
  // A square of 25.6 pixels a side covers fewer than 26 × 26 = 676 pixels, whatever part of it the
  // particle fills.
  EXPECT_LT(lit, 26 * 26);
}

TEST_F(DrawingTest, LinePassesThroughItsPointsAndChecksIndices) {
  auto* line = engine->CreateObject("line")->AddComponent<LineRenderer>();
  line->set_positionCount(3);
  // On screen the points are (160, 640), (360, 440) and (560, 640), and the line is 10 pixels
  // wide. Halfway along the first segment, (-1, 1) lands on (260, 540).
  line->SetPosition(0, {-2, 0, 0});
  line->SetPosition(1, {0, 2, 0});
  line->SetPosition(2, {2, 0, 0});
  line->width = 0.1f;
  line->startColor = line->endColor = {0, 1, 0, 1};
  EXPECT_THROW(line->SetPosition(3, {}), IndexOutOfRangeError);
  EXPECT_THROW(line->GetPosition(-1), IndexOutOfRangeError);
  const Image img = Draw(*line);
  EXPECT_GT(Channel(img.At(260, 540), 8), 200);  // halfway along the first segment
  EXPECT_GT(Channel(img.At(360, 440), 8), 200);  // the middle point
  EXPECT_EQ(Channel(img.At(360, 640), 8), 0);    // inside the angle: empty
}

TEST_F(DrawingTest, LensFlareGrowsWithBrightness) {
  auto* flare = engine->CreateObject("flare")->AddComponent<LensFlare>();
  flare->size = 1;
  // The zero brightness comes first and sets this to 0, so the next step must light at least one
  // pixel.
  int last = -1;
  for (float b : {0.0f, 0.5f, 1.0f, 2.0f}) {
    flare->brightness = b;
    const int lit = LitPixels(Draw(*flare));
    if (b == 0) EXPECT_EQ(lit, 0);
    else EXPECT_GT(lit, last) << b;
    last = lit;
  }
}

TEST_F(DrawingTest, ActiveEnabledLightsAreCollected) {
  auto* a = engine->CreateObject("a")->AddComponent<LightSource>();
  a->color = {1, 0, 0, 1};
  a->intensity = 2;
  auto* b = engine->CreateObject("b")->AddComponent<LightSource>();
  b->color = {0, 0, 1, 1};
  auto lights = LightSource::Collect();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].color, a->color);
  EXPECT_FLOAT_EQ(lights[0].intensity, 2);
  // An inactive object and a disabled component are separate ways to drop out, so each is tried.
  b->gameObject().SetActive(false);
  EXPECT_EQ(LightSource::Collect().size(), 1u);
  a->set_enabled(false);
  EXPECT_TRUE(LightSource::Collect().empty());
  // Fed to the renderer, the lights' sum is the light shader's gain.
  b->gameObject().SetActive(true);
  a->set_enabled(true);
  renderer.SetLights(LightSource::Collect());
  // Red at intensity 2 plus blue at its default intensity of 1 gives (2, 0, 1).
  EXPECT_EQ(renderer.LightGain(), (Color{2, 0, 1, 0}));
}

}  // namespace
}  // namespace engine::test
