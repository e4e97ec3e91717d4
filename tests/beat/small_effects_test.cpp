// The small look components beside the beat effects: the grey-scale feed of
// an image's material, the two wave filters, the line that follows moving
// objects and the score line.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Setup.h"
#include "beat/DisplayScore.h"
#include "beat/GrayscaleEffectApplier.h"
#include "beat/LineRendererPositionUpdater.h"
#include "beat/WaveFilter.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/LineRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/view/RenderSystem.h"
#include "engine/view/ShaderGlobals.h"

namespace quibtest {
namespace {

using engine::Vec3;

const std::string kFixtures = std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/beat/";
// The folder the built-in materials are loaded from; the material-choice test below swaps it for a
// folder that does not exist to see what happens without them.
const std::string kResources = std::string(QUIB_SOURCE_DIR) + "/scenes/Resources";

// Starts the app without naming a scene, so each test builds just the objects it needs and steps
// them with engine_->Frame(). The small 90 x 160 screen keeps frames cheap and is read back
// through render_.
class SmallEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    engine::Run::Current().screen.width = 90;
    engine::Run::Current().screen.height = 160;
    quib::app::RunSettings s;
    s.mode = quib::app::RunMode::ScenePng;
    s.root = kFixtures;
    s.resources = kResources;
    run_ = std::make_unique<quib::app::AppRun>(s);
    engine_ = &run_->engine();
    render_ = run_->render();
  }
  void TearDown() override {
    // engine_ and render_ point into the run, so nothing may use them after this. Stderr logging
    // comes back only once the run is gone, which keeps its shutdown quiet too.
    run_.reset();
    engine::Log::SetStderr(true);
  }
  engine::GameObject* Ui(const std::string& name, engine::Transform* parent = nullptr) {
    return engine_->CreateObject(name, parent, true);
  }
  // A full-screen image on an overlay canvas.
  engine::UiImage* ScreenImage() {
    auto* canvas = Ui("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = Ui("Picture", &canvas->transform());
    // Anchors at opposite corners of the parent with no extra size stretch the picture over the
    // whole canvas, so the centre pixel is sure to fall on it.
    go->rectTransform()->anchorMin = {0, 0};
    go->rectTransform()->anchorMax = {1, 1};
    go->rectTransform()->sizeDelta = {0, 0};
    auto* image = go->AddComponent<engine::UiImage>();
    image->sprite = engine::AssetDb::Load<engine::SpriteAsset>("red.png");
    return image;
  }
  // Half of the 90 x 160 set in SetUp; change the two together.
  uint32_t Centre() const { return render_->Screen().At(45, 80); }
  // Pixels hold red in bits 16 to 23 and green in bits 8 to 15, so 0xffff2010 gives red 255 and
  // green 32.
  static int Red(uint32_t p) { return p >> 16 & 0xff; }
  static int Green(uint32_t p) { return p >> 8 & 0xff; }

  std::unique_ptr<quib::app::AppRun> run_;
  engine::Engine* engine_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  // A fixture member is built before SetUp runs, so a test that expects no lines also covers the
  // start of the app.
  engine::LogCapture log_;
};

TEST_F(SmallEffects, GrayscaleApplierGivesTheBuiltInMaterialAndFeedsItsAmount) {
  auto* image = ScreenImage();
  auto* applier = image->gameObject().AddComponent<quib::GrayscaleEffectApplier>();
  engine_->Frame();
  ASSERT_TRUE(image->material);
  EXPECT_EQ(image->material->Name(), "GrayscaleEffect");
  EXPECT_EQ(applier->mat.get(), image->material.get());
  // The -1 is what a material without this property would answer. It equals none of the amounts
  // tested, so a missing property cannot pass for a fed one.
  EXPECT_EQ(image->material->GetFloat("_EffectAmount", -1), 1);
  // Drawn fully grey: red and green alike.
  EXPECT_NEAR(Red(Centre()), Green(Centre()), 2);

  // The amount reaches the picture in the frame it changes.
  applier->effect = 0;
  // One frame is enough: the component writes the amount before the picture is drawn, so the pixel
  // read below already shows the red again.
  engine_->Frame();
  EXPECT_EQ(image->material->GetFloat("_EffectAmount", -1), 0);
  EXPECT_GT(Red(Centre()), Green(Centre()) + 150);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SmallEffects, GrayscaleApplierChoosesTheImagesMaterial) {
  struct Case {
    const char* name;
    // A factory rather than a material, so each case makes its own instance only when its turn
    // comes.
    std::function<engine::MaterialAssetPtr()> given;  // the image's material before the first frame
    bool kept;                                          // the same instance afterwards
    std::string resources;                              // built-in resources folder
    bool expectMaterial;
  };
  const Case cases[] = {
      {"its own grey-scale material is kept",
       [] { return std::make_shared<engine::MaterialAsset>("GrayscaleEffect", "GrayscaleEffect"); }, true, kResources,
       true},
      {"another material is replaced",
       [] { return std::make_shared<engine::MaterialAsset>("Lit", "Light"); }, false, kResources, true},
      {"no built-in material: none assigned", [] { return engine::MaterialAssetPtr(); }, false, kFixtures + "nowhere",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is shared by the whole process and has to be set before the frame in which the
    // component looks for its material.
    engine::Resources::SetRoot(c.resources);
    auto* go = Ui("Image");
    auto* image = go->AddComponent<engine::UiImage>();
    // Holding the first material here keeps it alive after the image drops it. Its address then
    // cannot be reused by the replacement, which the pointer comparisons below rely on.
    const auto given = c.given();
    image->material = given;
    auto* applier = go->AddComponent<quib::GrayscaleEffectApplier>();
    applier->effect = 0.4f;
    engine_->Frame();
    EXPECT_EQ(static_cast<bool>(image->material), c.expectMaterial);
    if (c.kept) {
      EXPECT_EQ(image->material.get(), given.get());
    }
    if (!c.kept && c.expectMaterial) {
      EXPECT_NE(image->material.get(), given.get());
    }
    // Fed every frame to what the image is drawn with.
    EXPECT_EQ(applier->mat.get(), image->materialForRendering().get());
    EXPECT_FLOAT_EQ(image->materialForRendering()->GetFloat("_EffectAmount", -1), 0.4f);
    // Removed so that the next case's frame runs its own component alone.
    engine_->DestroyImmediate(go);
  }
  // In the last case the image had no material of its own, so 0.4 went into the default material
  // that all such images share. That one outlives the test's objects, so the amount is put back to
  // 1.
  engine::Graphic::DefaultMaterial()->SetFloat("_EffectAmount", 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SmallEffects, ComponentsWithoutTheirPartDoNothing) {
  auto* go = Ui("Bare");
  auto* applier = go->AddComponent<quib::GrayscaleEffectApplier>();
  auto* line = go->AddComponent<quib::LineRendererPositionUpdater>();
  // The updater gets something to follow, so the missing line is the one thing that holds it back.
  line->Position.push_back(&Ui("Target")->transform());
  auto* score = go->AddComponent<quib::DisplayScore>();
  score->currentscore = 3;
  for (int i = 0; i < 3; ++i) engine_->Frame();
  EXPECT_FALSE(applier->mat);
  EXPECT_FALSE(line->lr);
  EXPECT_FALSE(score->txt);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front();
}

// Crosswise means that waveNumber 3 lands in _waveLength and waveLength 0.5 in _waveNumber. The
// globals are shared by all filters, so the last write in a frame stands.
TEST_F(SmallEffects, WaveFiltersFeedTheGlobalsCrosswiseAndTheLastOneWins) {
  auto* a = Ui("A")->AddComponent<quib::Add_wave_fill>();
  a->waveNumber = 3;
  a->waveLength = 0.5f;
  engine_->Frame();
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_waveLength"), 3);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_waveNumber"), 0.5f);

  // The lower-case twin is the same filter; it runs after A each frame.
  auto* b = Ui("B")->AddComponent<quib::add_wave_fill>();
  b->waveNumber = 7;
  b->waveLength = 2;
  engine_->Frame();
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_waveLength"), 7);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_waveNumber"), 2);
  // With B off, A's write is the last again and 7 gives way to 3, which also shows that A writes
  // every frame and not just once.
  b->set_enabled(false);
  engine_->Frame();
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_waveLength"), 3);
}

TEST_F(SmallEffects, WaveFilterCopiesTheCameraPictureThroughItsMaterial) {
  engine::Image source(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) source.Row(y)[x] = (x / 5 % 2) ? 0xffffffffu : 0xff000000u;  // stripes
  // Set by hand, since this test runs no frame in which a filter would feed them.
  engine::Shader::SetGlobalFloat("_waveLength", 6);
  engine::Shader::SetGlobalFloat("_waveNumber", 2);
  auto drawn = [&](engine::MaterialAssetPtr mat) {
    auto* f = Ui("Filter")->AddComponent<quib::Add_wave_fill>();
    f->mat = mat;
    engine::Renderer2D renderer;
    // This renderer is separate from the app's and starts without the shader globals, so they are
    // copied over before the filter draws.
    for (const auto& [name, value] : engine::Shader::Globals()) renderer.SetGlobalFloat(name, value);
    engine::Image out(40, 40);
    engine::Painter painter(renderer, out);
    f->OnRenderImage(source, painter);
    engine_->DestroyImmediate(&f->gameObject());
    return out;
  };
  EXPECT_EQ(drawn(nullptr).pixels, source.pixels);  // no material: a plain copy
  EXPECT_NE(drawn(std::make_shared<engine::MaterialAsset>("Wave", "WaveFilter")).pixels, source.pixels);
}

TEST_F(SmallEffects, LineFollowsItsObjectsWorldPositionsUpToTheShorterList) {
  auto* go = engine_->CreateObject("Line");
  auto* lr = go->AddComponent<engine::LineRenderer>();
  lr->set_positionCount(3);
  // A marker no followed object ever has as its position, so a point that still reads 9, 9, 9 was
  // not written.
  for (int i = 0; i < 3; ++i) lr->SetPosition(i, {9, 9, 9});
  auto* updater = go->AddComponent<quib::LineRendererPositionUpdater>();
  auto* parent = engine_->CreateObject("Parent");
  parent->transform().localPosition = {10, 0, 0};
  auto* a = engine_->CreateObject("A", &parent->transform());
  a->transform().localPosition = {1, 2, 0};
  updater->Position.push_back(&a->transform());
  engine_->Frame();
  EXPECT_EQ(updater->lr.Get(), lr);
  EXPECT_EQ(lr->GetPosition(0), (Vec3{11, 2, 0}));  // world, not local
  EXPECT_EQ(lr->GetPosition(1), (Vec3{9, 9, 9}));   // fewer objects than points: the rest stay
  // The parent's 10 plus -1 gives x = 9, so the position is read anew each frame.
  a->transform().localPosition = {-1, 0, 0};
  engine_->Frame();
  EXPECT_EQ(lr->GetPosition(0), (Vec3{9, 0, 0}));

  // More objects than points, and one of them gone: the line keeps its
  // length, the gone one's point stays, and nothing fails.
  auto* b = engine_->CreateObject("B");
  b->transform().localPosition = {5, 5, 0};
  auto* c = engine_->CreateObject("C");
  // Entries pair with points by index: A to 0, C to 1, B to 2, and the fourth has no point left. C
  // is destroyed only after it is listed, so the list still has an entry for it, and B behind it
  // must keep index 2.
  updater->Position = {&a->transform(), &c->transform(), &b->transform(), &b->transform()};
  engine_->DestroyImmediate(c);
  engine_->Frame();
  EXPECT_EQ(lr->positionCount(), 3);
  EXPECT_EQ(lr->GetPosition(1), (Vec3{9, 9, 9}));
  EXPECT_EQ(lr->GetPosition(2), (Vec3{5, 5, 0}));
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front();
}

TEST_F(SmallEffects, ScoreIsWrittenOnceBeforeTheFirstFrame) {
  // Zero, a negative score and the largest 32-bit value, each of which must print as plain decimal
  // digits.
  const std::pair<int32_t, const char*> cases[] = {{0, "Score : 0"}, {42, "Score : 42"}, {-7, "Score : -7"},
                                                   {2147483647, "Score : 2147483647"}};
  for (const auto& [score, line] : cases) {
    SCOPED_TRACE(line);
    auto* go = Ui("Score");
    auto* text = go->AddComponent<engine::Text>();
    auto* display = go->AddComponent<quib::DisplayScore>();
    // Must be set before the first frame, the one time the component reads it.
    display->currentscore = score;
    engine_->Frame();
    EXPECT_EQ(display->txt.Get(), text);
    EXPECT_EQ(text->text, line);
    display->currentscore = 1;  // not read again
    engine_->Frame();
    EXPECT_EQ(text->text, line);
    engine_->DestroyImmediate(go);
  }
}

}  // namespace
}  // namespace quibtest
