// The render system: camera order and hooks, overlay order, lights,
// materials and resources, field declarations, scene snapshots.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/MaterialAsset.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Resources.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/render/PngFile.h"
#include "tests/support/PhotoFiles.h"
#include "engine/fx/LineRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/UiImage.h"
#include "engine/view/LightEmitter.h"
#include "engine/view/SceneSnapshot.h"
#include "tests/engine/ui/DrawingScene.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

using namespace engine::test;

// Builds small scenes in code or loads fixture scenes, runs frames through the engine and checks
// what comes out: often the middle pixel of the screen, but also hook calls, the renderer's
// lights, asset sizes and field JSON. The pixel tests change a component, call Frame and read the
// picture again, so a change shows once a frame has drawn it. Expected colours come from Opaque,
// which packs three values of 0 to 255 under a full alpha byte: Opaque(255, 255, 0) is 0xffffff00.
// Asset paths are relative to a root, which two of the tests switch before loading.
uint32_t Opaque(int r, int g, int b) { return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

TEST(RenderOrder, TargetedCamerasFirstThenByDepthWithHooksAfterEach) {
  Log::SetStderr(false);
  SmallScreen();
  SceneSnapshot s(kUiFixtures + "camera_clear.scene.json");
  std::vector<std::string> order;
  // Registered before At(0), because that call draws the frame whose cameras are recorded. The
  // target's width goes into the entry too, so it shows the size of the picture each camera drew
  // into.
  s.render().AddCameraRenderedHook([&](const Camera& c, const Image& target) {
    order.push_back(c.gameObject().name + "@" + std::to_string(target.width));
  });
  s.At(0);
  // Keeper and First share depth 0 and keep their hierarchy order.
  EXPECT_EQ(order, (std::vector<std::string>{"Wiped@120", "First@120", "Keeper@120", "Second@120"}));
  // Leaves the current run with a 720 x 1280 screen instead of the small one this test drew on,
  // since the run is reached through a global.
  Run::Current().screen.width = 720;
  Run::Current().screen.height = 1280;
}

class RenderSystemTest : public UiTest {
 protected:
  // Makes a canvas that shows one flat colour and returns the canvas object, so callers can reach
  // its Canvas again to reorder or disable it. The child's anchors span the parent from corner to
  // corner and its sizeDelta is zero, so the fill takes the canvas's size whatever that is.
  GameObject* OverlayWithColour(const std::string& name, Color c, int order, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    auto* o = Ui(name);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = mode;
    canvas->sortingOrder = order;
    auto* fill = Ui(name + "Fill", &o->transform());
    fill->rectTransform()->anchorMin = {0, 0};
    fill->rectTransform()->anchorMax = {1, 1};
    fill->rectTransform()->sizeDelta = {0, 0};
    fill->AddComponent<UiImage>()->color = c;
    return o;
  }
  // Reads the picture left by the last frame; without a Frame call after a change it still gives
  // the old colour.
  uint32_t Centre() { return render->Screen().At(render->Screen().width / 2, render->Screen().height / 2); }
};

TEST_F(RenderSystemTest, OverlaysDrawOverCamerasBySortingOrder) {
  auto* camObject = engine->CreateObject("Cam");
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = {0, 1, 0, 1};
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 255, 0));
  EXPECT_EQ(render->Screen().width, 360);

  // Red is created first but has the higher order, so creation order alone would leave blue on top
  // and fail the check.
  auto* red = OverlayWithColour("Red", {1, 0, 0, 1}, 1);
  auto* blue = OverlayWithColour("Blue", {0, 0, 1, 1}, 0);
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 0, 0));
  blue->GetComponent<Canvas>()->sortingOrder = 2;
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 0, 255));

  // A camera canvas without a camera is an overlay too.
  auto* orphan = OverlayWithColour("Orphan", {1, 1, 0, 1}, 3, RenderMode::ScreenSpaceCamera);
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 255, 0));
  // A disabled canvas hides its tree, even from cameras that see its layer.
  orphan->GetComponent<Canvas>()->set_enabled(false);
  // With all three canvases disabled, the camera's green background has to come back.
  blue->GetComponent<Canvas>()->set_enabled(false);
  red->GetComponent<Canvas>()->set_enabled(false);
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 255, 0));
  // A world-space canvas is drawn by the camera, until it is disabled.
  auto* world = OverlayWithColour("World", {1, 1, 0, 1}, 0, RenderMode::WorldSpace);
  // A world-space canvas is sized by its own rectangle, so it needs one that covers the middle of
  // the camera's view.
  world->rectTransform()->sizeDelta = {2, 2};
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 255, 0));
  world->GetComponent<Canvas>()->set_enabled(false);
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 255, 0));
}

// A frame nobody looks at leaves the overlays out; the camera's picture a
// hook takes is the same either way, and the next shown frame is whole.
TEST_F(RenderSystemTest, UnseenFramesLeaveOutOnlyTheOverlays) {
  auto* cam = engine->CreateObject("Cam")->AddComponent<Camera>();
  cam->backgroundColor = {0, 1, 0, 1};
  OverlayWithColour("Red", {1, 0, 0, 1}, 0);
  // Collects the middle pixel as the hook sees it, to set against what Centre reads after the
  // whole frame.
  std::vector<uint32_t> hooked;
  render->AddCameraRenderedHook([&](const Camera&, const Image& target) {
    hooked.push_back(target.At(target.width / 2, target.height / 2));
  });
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 0, 0));
  render->SetScreenShown(false);
  engine->Frame();
  // The red overlay is still enabled here; the green shows that the frame skipped it.
  EXPECT_EQ(Centre(), Opaque(0, 255, 0));
  render->SetScreenShown(true);
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 0, 0));
  // One entry for each of the three frames, all green: the hook receives the camera's picture
  // before the red overlay goes over it, shown or not.
  EXPECT_EQ(hooked, std::vector<uint32_t>(3, Opaque(0, 255, 0)));
}

// Unseen, the screen's cameras draw only up to the last one a hook takes;
// cameras into textures always draw.
TEST_F(RenderSystemTest, UnseenFramesDrawTheScreenOnlyAsFarAsAHookTakesIt) {
  auto* texture = engine->CreateObject("Texture")->AddComponent<Camera>();
  texture->targetTexture = std::make_shared<RenderTexture>(4, 4);
  texture->backgroundColor = {0, 0, 1, 1};
  auto* first = engine->CreateObject("First")->AddComponent<Camera>();
  first->backgroundColor = {0, 1, 0, 1};
  auto* second = engine->CreateObject("Second")->AddComponent<Camera>();
  second->backgroundColor = {1, 0, 0, 1};
  // The greater depth makes this camera draw after First and cover its green with red, so the
  // middle pixel tells which of the two drew last.
  second->depth = 1;
  auto textured = [&] { return texture->targetTexture->Pixels()->At(2, 2); };
  int taken = 0;
  // This form of the hook is tied to one camera, and the number it returns is what removes it
  // later.
  const int hook = render->AddCameraRenderedHook(*first, [&](const Camera& c, const Image&) {
    EXPECT_EQ(&c, first);
    ++taken;
  });
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 0, 0));

  render->SetScreenShown(false);
  // A new colour in the texture proves that its camera drew in this unseen frame, rather than the
  // old pixels being read again.
  texture->backgroundColor = {1, 1, 0, 1};
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 255, 0)) << "the hooked camera drew, the one after it did not";
  EXPECT_EQ(textured(), Opaque(255, 255, 0));
  // One call for the shown frame and one for the unseen one.
  EXPECT_EQ(taken, 2);

  render->RemoveCameraRenderedHook(hook);
  // First would turn the screen white if it drew. With its hook gone nothing takes the screen's
  // picture, so the green of the frame before has to remain.
  first->backgroundColor = {1, 1, 1, 1};
  texture->backgroundColor = {0, 1, 1, 1};
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 255, 0)) << "no screen camera drew";
  EXPECT_EQ(textured(), Opaque(0, 255, 255));

  // A hook on every camera takes the screen's last one too.
  std::vector<std::string> every;
  render->AddCameraRenderedHook([&](const Camera& c, const Image&) { every.push_back(c.gameObject().name); });
  engine->Frame();
  // The screen is still marked as not shown; the new hook alone makes Second draw again.
  EXPECT_EQ(Centre(), Opaque(255, 0, 0));
  EXPECT_EQ(every, (std::vector<std::string>{"Texture", "First", "Second"}));
  // The removed hook stayed silent through the last two frames.
  EXPECT_EQ(taken, 2);
}

TEST_F(RenderSystemTest, ACameraDrawsSpritesAndItsCanvasesBySortingOrderThenHierarchy) {
  auto* cam = engine->CreateObject("Cam")->AddComponent<Camera>();
  cam->backgroundColor = {0, 0, 0, 1};
  // Makes a sprite of one flat colour at the given order. The image stores bytes, so the fill goes
  // through a 32-bit pointer and writes 200 * 200 whole pixels. The image is moved into the sprite
  // and must not be used afterwards.
  auto sprite = [&](const char* name, uint32_t argb, int order) {
    Image px(200, 200);
    std::fill(reinterpret_cast<uint32_t*>(px.pixels.data()),
              reinterpret_cast<uint32_t*>(px.pixels.data()) + 200 * 200, argb);
    auto* r = engine->CreateObject(name)->AddComponent<SpriteRenderer>();
    r->sprite = SpriteOf(std::move(px));
    r->sortingOrder = order;
    return r;
  };
  SpriteRenderer* red = sprite("Red", Opaque(255, 0, 0), 1);
  SpriteRenderer* blue = sprite("Blue", Opaque(0, 0, 255), 0);
  GameObject* green = OverlayWithColour("Green", {0, 1, 0, 1}, -1, RenderMode::ScreenSpaceCamera);
  auto* canvas = green->GetComponent<Canvas>();
  // Naming a camera turns the canvas into part of that camera's drawing, sorted among its sprites;
  // without one it would be an overlay above them, as the earlier test shows.
  canvas->worldCamera = cam;
  struct Step {
    const char* what;
    int red, blue, canvas;
    uint32_t centre;
  };
  // The hierarchy is red, blue, canvas throughout; only the orders change. In the second row red
  // and the canvas are both at 1, so the later canvas wins with green. In the last, blue's 3 beats
  // the canvas's 2 and red's 0.
  const Step steps[] = {
      {"the higher order on top, though earlier in the hierarchy", 1, 0, -1, Opaque(255, 0, 0)},
      {"a tie keeps the hierarchy: the canvas comes last", 1, 0, 1, Opaque(0, 255, 0)},
      {"the canvas below both sprites", 1, 0, -5, Opaque(255, 0, 0)},
      {"every order the same: the hierarchy alone", 0, 0, 0, Opaque(0, 255, 0)},
      {"blue above all", 0, 3, 2, Opaque(0, 0, 255)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    red->sortingOrder = s.red;
    blue->sortingOrder = s.blue;
    canvas->sortingOrder = s.canvas;
    engine->Frame();
    EXPECT_EQ(Centre(), s.centre);
  }
  // Beside the sprites only the canvas shows.
  EXPECT_EQ(render->Screen().At(5, 5), Opaque(0, 255, 0));

  // Lines (and particles) sort by their own order too: last in the hierarchy, yet below blue at 0.
  auto* line = engine->CreateObject("Line")->AddComponent<LineRenderer>();
  // The line runs through the origin, so it crosses the middle pixel. The orders are still those
  // of the last step: red 0, blue 3, canvas 2.
  line->positions = {{-3, 0, 0}, {3, 0, 0}};
  line->width = 1;
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(0, 0, 255)) << "order 0: under blue's 3";
  // One above blue's 3 brings the line to the top, in white although no colour was set.
  line->sortingOrder = 4;
  engine->Frame();
  EXPECT_EQ(Centre(), Opaque(255, 255, 255));
}

// The smallest light source a test can steer: whatever is stored in the field is what the renderer
// is given in the next frame.
struct Lamp : LightEmitter {
  QUIB_COMPONENT(Lamp)

 public:
  Light light;
  Light CurrentLight() const override { return light; }
};

TEST_F(RenderSystemTest, LightsOfLiveEnabledOwnersReachTheRenderer) {
  auto* a = engine->CreateObject("LampA")->AddComponent<Lamp>();
  auto* b = engine->CreateObject("LampB")->AddComponent<Lamp>();
  a->light = Light{{1, 0, 0, 1}, 0.5f};
  b->light = Light{{0, 0, 1, 1}, 1};
  engine->Frame();
  // The lights are gathered anew with each frame, so the count goes 2, 1, 0 as owners are switched
  // off or destroyed.
  EXPECT_EQ(render->renderer().Lights().size(), 2u);
  b->gameObject().SetActive(false);
  engine->Frame();
  // An assertion rather than an expectation, since the next line indexes the list. The intensity
  // of 0.5 then identifies the survivor as lamp A.
  ASSERT_EQ(render->renderer().Lights().size(), 1u);
  EXPECT_EQ(render->renderer().Lights()[0].intensity, 0.5f);
  engine->DestroyImmediate(&a->gameObject());
  engine->Frame();
  EXPECT_TRUE(render->renderer().Lights().empty());
}

TEST_F(RenderSystemTest, AssignedMaterialAndTheMaterialDrawnWith) {
  auto* image = Ui("Image")->AddComponent<UiImage>();
  EXPECT_FALSE(image->material);
  // The assigned material stays empty while drawing falls back to the shared default, so code that
  // asks what was assigned must not read materialForRendering.
  ASSERT_TRUE(image->materialForRendering());
  EXPECT_EQ(image->materialForRendering(), Graphic::DefaultMaterial());

  auto grey = Resources::Load<MaterialAsset>("Materials/GrayscaleEffect");
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->name, "GrayscaleEffect");
  EXPECT_EQ(grey->Name(), "GrayscaleEffect");
  EXPECT_EQ(grey->Shader(), "GrayscaleEffect");
  EXPECT_EQ(Resources::Load<MaterialAsset>("Materials/GrayscaleEffect"), grey);  // one instance per path
  image->material = grey;
  EXPECT_EQ(image->materialForRendering(), grey);

  // A missing file gives null rather than an exception, and so does a file of the wrong kind
  // below.
  EXPECT_FALSE(Resources::Load<MaterialAsset>("Materials/NoSuchMaterial"));
  Resources::SetRoot(kUiFixtures);
  EXPECT_FALSE(Resources::Load<MaterialAsset>("pictures/photo"));  // a picture, not a material
  auto sprite = Resources::Load<SpriteAsset>("pictures/photo");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 48);
  // The same file serves a texture field: one shared instance.
  EXPECT_EQ(Resources::Load<TextureAsset>("pictures/photo"), sprite);
}

TEST_F(RenderSystemTest, PicturesLargerThanTheScreenAreScaledDownOnceKeepingTheirWorldSize) {
  // The process id in the folder name keeps runs at the same time from writing to or deleting each
  // other's files.
  const auto root = std::filesystem::temp_directory_path() / ("quib-big-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  quib::test::WriteBytes((root / "big.png").string(),
                         quib::test::EncodePhoto(quib::test::Quadrants(3000, 1500), quib::test::PhotoFormat::Png));
  AssetDb::SetRoot(root.string());
  auto big = AssetDb::Load<SpriteAsset>("big.png");
  // The longer side of the picture is brought to the longer side of the screen, and the 2:1 shape
  // makes the height half of that.
  const int side = std::max(Screen::width(), Screen::height());
  EXPECT_EQ(big->width(), side);
  EXPECT_EQ(big->height(), side / 2);
  // The world size survives because pixels per unit shrink with the picture: at a side of 1280,
  // 1280 / 30 is about 42.7 pixels a unit instead of 100.
  EXPECT_FLOAT_EQ(big->sprite().WorldWidth(), 30.0f);  // 3000 file pixels at 100 a unit, as before
  EXPECT_FLOAT_EQ(big->sprite().WorldHeight(), 15.0f);

  // A rectangle of the file: its right half, in the file's pixels.
  auto half = SpriteAsset::Create(big, {1500, 0, 1500, 1500}, {});
  // The rectangle is given in file pixels but stored in scaled ones: 1500 * side / 3000 is side /
  // 2, for both the offset and the width.
  EXPECT_FLOAT_EQ(half->sprite().rect.x, side / 2.0f);
  EXPECT_FLOAT_EQ(half->sprite().rect.width, side / 2.0f);
  EXPECT_FLOAT_EQ(half->sprite().WorldWidth(), 15.0f);
  std::filesystem::remove_all(root);

  // Moves the root off the folder just deleted before the next load.
  AssetDb::SetRoot(kUiFixtures);
  auto small = AssetDb::Load<SpriteAsset>("pictures/photo.png");
  EXPECT_EQ(small->width(), 48);  // smaller than the screen: as it is
  EXPECT_FLOAT_EQ(small->sprite().pixelsPerUnit, 100.0f);
}

TEST_F(RenderSystemTest, RenderTextureFilesAreBounded) {
  auto rt = AssetDb::Load<RenderTexture>("pictures/preview.rendertexture.json");
  EXPECT_EQ(rt->width(), 90);
  EXPECT_EQ(rt->height(), 160);
  EXPECT_EQ(rt->depth(), 24);
  EXPECT_FALSE(rt->SharedPixels());  // changes in place, never cached
  // A side of zero and one of 9000 are both refused when the texture is constructed.
  EXPECT_THROW(RenderTexture(0, 10), EngineError);
  EXPECT_THROW(RenderTexture(9000, 10), EngineError);
}

TEST_F(RenderSystemTest, EveryUiTypeRoundTripsItsFields) {
  for (const std::string& type : TypeRegistry::ComponentTypes()) {
    auto a = TypeRegistry::CreateComponent(type);
    // Skips types that cannot be created by name and those whose component reports a different
    // name.
    if (!a || std::string(a->TypeName()) != type) continue;
    SCOPED_TRACE(type);
    // Writes a fresh component, reads the result into a second one and writes that again. Equal
    // JSON without warnings means that Fields names and types each value the same way in both
    // directions.
    Json written = WriteFields([&](FieldVisitor& v) { a->Fields(v); }, {});
    auto b = TypeRegistry::CreateComponent(type);
    std::vector<std::string> warnings;
    FieldReadOptions opt;
    opt.warnings = &warnings;
    // No scene exists to look references up in, so an id is passed through as the object id
    // itself.
    opt.resolveRef = [](uint64_t id) { return static_cast<ObjectId>(id); };
    ReadFields(written, [&](FieldVisitor& v) { b->Fields(v); }, opt);
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_EQ(WriteFields([&](FieldVisitor& v) { b->Fields(v); }, {}), written);
  }
}

TEST(SceneSnapshotTest, StepsTheFixedClockAndWritesPngs) {
  Log::SetStderr(false);
  EXPECT_EQ(SceneSnapshot::RootFor(std::string(QUIB_SOURCE_DIR) + "/scenes/templates/a.scene.json"),
            std::string(QUIB_SOURCE_DIR) + "/scenes");
  // RootFor returns the folder without a closing slash, while kUiFixtures ends in one.
  EXPECT_EQ(SceneSnapshot::RootFor(kUiFixtures + "canvas_group.scene.json") + "/", kUiFixtures);

  SceneSnapshot s(kUiFixtures + "canvas_group.scene.json");
  s.At(0);
  EXPECT_EQ(s.engine().frameCount(), 1);  // time 0 shows the first frame
  const Image& frame = s.At(0.5);
  // Half a second at 30 frames a second is 15 frames, counting the one already drawn for time 0.
  EXPECT_EQ(s.engine().frameCount(), 15);
  EXPECT_EQ(frame.width, 720);
  // The clock runs forward only: after 0.5 an earlier time is refused.
  EXPECT_THROW(s.At(0.2), std::invalid_argument);

  // Named by this process: other checkouts' test runs share the temporary folder.
  const auto png = std::filesystem::temp_directory_path() / ("quib-ui-snapshot-" + std::to_string(::getpid()) + ".png");
  WritePng(frame, png.string());
  const Image back = quib::test::LoadPng(png.string());
  // PNG is lossless, so the picture read back has to match exactly, with no tolerance.
  EXPECT_EQ(quib::test::CompareImages(back, frame, {0, 0}).maxChannelDiff, 0);
  std::filesystem::remove(png);
  EXPECT_THROW(WritePng(frame, "/nonexistent-dir/x.png"), std::runtime_error);
}

}  // namespace
}  // namespace engine
