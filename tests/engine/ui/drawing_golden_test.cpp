// Drawn UI as a user sees it, compared with committed frames on the small
// screen (360 x 640, canvas scale 0.5): masks and scroll views clipping
// every kind of drawing, sliced and tiled frames, photos fitted to slots,
// lights scoped by layer, nested canvases, the preview on a tall screen.
// Rewrite with QUIB_UPDATE_GOLDEN=1 after a deliberate change, and look.

#include <gtest/gtest.h>

#include <map>

#include "engine/assets/RenderTexture.h"
#include "engine/core/Run.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/view/EventSystem.h"
#include "tests/engine/ui/DrawingScene.h"
#include "tests/support/Golden.h"

namespace engine::test {
namespace {

const Color kBackdrop{0.08f, 0.08f, 0.1f, 1};

// A 48-pixel frame: a navy border 16 pixels wide with a light inner line,
// a differently coloured square in each corner, a cream centre with a
// diagonal, so stretched corners, swapped edges and a squeezed centre show.
Image FramePicture() {
  Image img(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool border = x < 16 || x >= 32 || y < 16 || y >= 32;
      uint32_t px = border ? Argb(255, 30, 40, 110) : Argb(255, 240, 230, 200);
      if (border && (x == 7 || x == 40 || y == 7 || y == 40) && x >= 7 && x <= 40 && y >= 7 && y <= 40)
        px = Argb(255, 200, 210, 255);
      if (!border && x - 16 == y - 16) px = Argb(255, 180, 90, 40);
      auto corner = [&](int cx, int cy) { return x >= cx && x < cx + 5 && y >= cy && y < cy + 5; };
      if (corner(2, 2)) px = Argb(255, 230, 40, 40);
      if (corner(41, 2)) px = Argb(255, 40, 200, 60);
      if (corner(2, 41)) px = Argb(255, 40, 120, 240);
      if (corner(41, 41)) px = Argb(255, 240, 220, 40);
      img.Row(y)[x] = px;
    }
  return img;
}

class UiDrawingGolden : public UiScene {
 protected:
  // On a 1080 x 2340 screen, a camera drawing into `target` and its scaled
  // camera canvas holding a red 400-unit square in the middle.
  GameObject* TallScreenPreview(const std::shared_ptr<RenderTexture>& target, Color background) {
    Run::Current().screen.width = 1080;
    Run::Current().screen.height = 2340;
    auto* cam = engine->CreateObject("PreviewCam")->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->backgroundColor = background;
    auto* preview = Ui("PreviewCanvas");
    auto* canvas = preview->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    preview->AddComponent<CanvasScaler>();
    Panel("Square", preview, {0, 0}, {400, 400}, {1, 0, 0, 1});
    return preview;
  }
  void Expect(const char* golden) {
    EXPECT_TRUE(quib::test::MatchesGolden(render->Screen(), kUiFixtures + golden + ".png"));
  }
};

TEST_F(UiDrawingGolden, ScrollStripClipsImagesTextParticlesAndLines) {
  auto* canvas = MakeCanvas();
  Fill("Backdrop", canvas)->AddComponent<UiImage>()->color = kBackdrop;
  auto* strip = Panel("Strip", canvas, {0, 200}, {600, 320}, {0.16f, 0.16f, 0.24f, 1});
  auto* content = Ui("Content", &strip->transform());
  auto* crt = content->rectTransform();
  crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
  crt->sizeDelta = {1400, 320};
  auto* scroll = strip->gameObject().AddComponent<ScrollRect>();
  scroll->content = crt;
  scroll->vertical = false;
  const Color cards[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.9f, 1},
                         {0.9f, 0.8f, 0.3f, 1}, {0.7f, 0.4f, 0.9f, 1}, {0.3f, 0.8f, 0.8f, 1}};
  for (int i = 0; i < 6; ++i) Panel("Card" + std::to_string(i), content, {-700 + 115 + i * 230.0f, 0}, {200, 260}, cards[i]);
  // A mask inside the strip: its bar is cut to the card and to the strip.
  auto* masked = content->transform().Find("Card2")->gameObject().AddComponent<RectMask2D>();
  Panel("Bar", &masked->gameObject(), {0, 60}, {420, 50}, {1, 1, 1, 1});

  auto* sparks = Box("Sparks", content, {0, 0}, {10, 10});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.startLifetime = 100;
  ps->main.startSpeed = 0;
  ps->main.startSize = 36;
  ps->main.startColor = {1, 0.6f, 0.2f, 1};
  ps->emission.rateOverTime = 0;
  ps->shape.shapeType = ShapeType::Box;
  ps->shape.scale = {1400, 300, 0};
  sparks->AddComponent<ParticleSystemRenderer>();
  ps->Emit(80);

  auto* line = Box("Line", content, {0, 0}, {10, 10})->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{-800, -150, 0}, {800, 150, 0}};
  line->width = 14;
  line->startColor = {1, 1, 1, 1};
  line->endColor = {0.2f, 1, 1, 1};

  auto* label = Box("Label", content, {0, -120}, {1400, 70})->AddComponent<Text>();
  label->text = "A lyric line that runs past both edges of the strip";
  label->fontSize = 52;
  label->color = {1, 1, 1, 1};
  label->alignment = TextAnchor::MiddleCenter;
  label->horizontalOverflow = HorizontalWrapMode::Overflow;

  // Outside the strip nothing is clipped.
  Panel("Below", canvas, {0, -200}, {680, 200}, {0.5f, 0.5f, 0.55f, 1});
  engine->Frame();
  scroll->set_horizontalNormalizedPosition(0.35f);
  Frame();
  Expect("scroll_strip");
}

TEST_F(UiDrawingGolden, SlicedAndTiledPopUpFrames) {
  auto* canvas = MakeCanvas();
  Fill("Backdrop", canvas)->AddComponent<UiImage>()->color = kBackdrop;
  auto frame = SpriteOf(FramePicture(), {16, 16, 16, 16}, "frame");
  auto tile = SpriteOf(Photo(40, 40, 10), {}, "tile");
  struct Piece {
    const char* name;
    ImageType type;
    std::shared_ptr<SpriteAsset> sprite;
    Vec2 at, size;
    bool fillCenter;
  };
  const Piece pieces[] = {
      {"WideSliced", ImageType::Sliced, frame, {0, 440}, {600, 240}, true},
      {"TallSliced", ImageType::Sliced, frame, {-200, 40}, {220, 460}, true},
      {"TinySliced", ImageType::Sliced, frame, {60, 230}, {24, 24}, true},  // borders shrink to fit
      {"HollowSliced", ImageType::Sliced, frame, {200, 150}, {240, 120}, false},
      {"Tiled", ImageType::Tiled, tile, {170, -60}, {300, 220}, true},
      {"TiledFrame", ImageType::Tiled, frame, {0, -420}, {600, 280}, true},
  };
  for (const Piece& p : pieces) {
    auto* img = Panel(p.name, canvas, p.at, p.size, Color::White());
    img->sprite = p.sprite;
    img->type = p.type;
    img->fillCenter = p.fillCenter;
  }
  Frame();
  Expect("popup_frames");
}

TEST_F(UiDrawingGolden, PhotosCoverOrFitTheirSlotsCentred) {
  auto* canvas = MakeCanvas();
  Fill("Backdrop", canvas)->AddComponent<UiImage>()->color = kBackdrop;
  struct Slot {
    const char* name;
    Vec2 at;
    int w, h;
    AspectMode mode;
  };
  const Slot slots[] = {{"PortraitCover", {-170, 250}, 120, 200, AspectMode::EnvelopeParent},
                        {"LandscapeCover", {170, 250}, 200, 120, AspectMode::EnvelopeParent},
                        {"PortraitFit", {-170, -150}, 120, 200, AspectMode::FitInParent},
                        {"LandscapeFit", {170, -150}, 200, 120, AspectMode::FitInParent}};
  for (const Slot& s : slots) {
    auto* slot = Panel(s.name, canvas, s.at, {300, 300}, {0.35f, 0.35f, 0.4f, 1});
    slot->gameObject().AddComponent<RectMask2D>();
    auto* photo = Ui("Photo", &slot->transform());
    photo->rectTransform()->pivot = {0, 1};  // an off-centre pivot still centres
    photo->AddComponent<UiImage>()->sprite = SpriteOf(Photo(s.w, s.h, 20));
    auto* fitter = photo->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = s.mode;
    fitter->matchPicture = true;
  }
  Frame();
  Expect("fitted_photos");
}


TEST_F(UiDrawingGolden, EachLightFallsOnlyOnTheLayersInItsMask) {
  // Two theme cards and the applied theme, each drawn lit, on layers 8, 9
  // and 0; each card has its own light, the theme none that reaches it.
  auto* canvas = MakeCanvas();
  Fill("Backdrop", canvas)->AddComponent<UiImage>()->color = kBackdrop;
  auto lit = std::make_shared<MaterialAsset>("Lit", "Light");
  struct Piece {
    const char* name;
    int layer;
    Vec2 at;
  };
  const Piece pieces[] = {{"CardA", 8, {-170, 330}}, {"CardB", 9, {170, 330}}, {"Theme", 0, {0, -220}}};
  std::map<std::string, UiImage*> panels;
  for (const Piece& p : pieces) {
    UiImage* panel = Panel(p.name, canvas, p.at, {300, 380}, {0.4f, 0.4f, 0.4f, 1});
    panel->material = lit;
    panel->gameObject().layer = p.layer;
    UiImage* photo = Panel("Photo", &panel->gameObject(), {0, 0}, {220, 280}, Color::White());
    photo->sprite = SpriteOf(Photo(220, 280, 20));
    photo->material = lit;
    photo->gameObject().layer = p.layer;
    panels[p.name] = panel;
  }
  auto light = [&](const char* name, Color c, int32_t mask) {
    auto* l = Ui(name)->AddComponent<LightSource>();
    l->color = c;
    l->intensity = 1;
    l->cullingMask = mask;
  };
  light("LightA", {0.8f, 0.2f, 0, 1}, 1 << 8);
  light("LightB", {0, 0.3f, 0.8f, 1}, 1 << 9);
  const Image& frame = Frame();
  // The panels' corners (a 0.4 grey, times 1 + gain), at screen scale 0.5.
  auto corner = [&](const Piece& p) { return frame.At(180 + int(p.at.x / 2) - 70, 320 - int(p.at.y / 2) - 90); };
  EXPECT_EQ(corner(pieces[0]), Argb(255, 184, 122, 102));
  EXPECT_EQ(corner(pieces[1]), Argb(255, 102, 133, 184));
  EXPECT_EQ(corner(pieces[2]), Argb(255, 102, 102, 102));
  Expect("scoped_light");

  // A light for every layer falls on all three.
  light("Everywhere", {0.5f, 0.5f, 0.5f, 1}, -1);
  engine->Frame();
  EXPECT_EQ(corner(pieces[0]), Argb(255, 235, 174, 153));
  EXPECT_EQ(corner(pieces[2]), Argb(255, 153, 153, 153));
}

TEST_F(UiDrawingGolden, NestedCanvasesDrawInPlaceOrByTheirOwnOrder) {
  auto* back = MakeCanvas("Back", 0);
  Fill("Backdrop", back)->AddComponent<UiImage>()->color = kBackdrop;
  auto* strip = Panel("Strip", back, {0, 300}, {600, 300}, {0.35f, 0.35f, 0.4f, 1});
  strip->gameObject().AddComponent<RectMask2D>();
  auto nested = [&](const char* name, Vec2 at, bool override, int order) {
    auto* o = Box(name, &strip->gameObject(), at, {10, 10});
    auto* c = o->AddComponent<Canvas>();
    c->overrideSorting = override;
    c->sortingOrder = order;
    return c;
  };
  // In place: the panel after it in the hierarchy covers it.
  Panel("Red", &nested("InPlace", {-150, 0}, false, 9)->gameObject(), {0, 0}, {200, 200}, {0.9f, 0.2f, 0.2f, 1});
  Panel("After", &strip->gameObject(), {-80, 0}, {200, 120}, {0.2f, 0.8f, 0.3f, 1});
  // Sorting itself: over the later canvas of order 2, and not cut by the strip's mask.
  Panel("Yellow", &nested("Popup", {150, -100}, true, 5)->gameObject(), {0, 0}, {250, 300}, {0.95f, 0.85f, 0.2f, 1});
  // Disabled: its tree is not drawn.
  auto* hidden = nested("Hidden", {0, 100}, false, 0);
  Panel("Magenta", &hidden->gameObject(), {0, 0}, {100, 60}, {0.9f, 0.2f, 0.9f, 1});
  hidden->set_enabled(false);
  auto* middle = MakeCanvas("Middle", 2);
  Panel("Bar", middle, {0, 100}, {720, 80}, {0.2f, 0.4f, 0.95f, 1});
  Frame();
  Expect("nested_canvases");

  // Taps reach what shows on top, in the same order.
  EventSystem events(*engine);
  auto top = [&](float x, float y) {
    GameObject* hit = events.Raycast({180 + x / 2, 320 - y / 2});
    return hit ? hit->name : std::string("nothing");
  };
  EXPECT_EQ(top(150, 100), "Yellow");
  EXPECT_EQ(top(150, 75), "Yellow") << "outside the strip's mask";
  EXPECT_EQ(top(-200, 100), "Bar");
  EXPECT_EQ(top(-220, 300), "Red");
  EXPECT_EQ(top(-100, 300), "After");
  EXPECT_EQ(top(0, 400), "Strip");
}

TEST_F(UiDrawingGolden, ThePreviewOnATallScreenKeepsItsShape) {
  // The preview's camera draws its canvas into a 720 x 1280 texture; the
  // editor shows that texture fitted into a 1080 x 2340 screen.
  auto target = std::make_shared<RenderTexture>(720, 1280);
  GameObject* preview = TallScreenPreview(target, {0.1f, 0.1f, 0.3f, 1});
  Panel("Photo", preview, {0, -420}, {300, 300}, Color::White())->sprite = SpriteOf(Photo(300, 300, 30));
  auto* caption = Box("Caption", preview, {0, 420}, {600, 120})->AddComponent<Text>();
  caption->text = "Tum hi ho";
  caption->fontSize = 72;
  caption->color = {1, 1, 1, 1};
  caption->alignment = TextAnchor::MiddleCenter;

  auto* editor = MakeCanvas("Editor");
  Fill("Backdrop", editor)->AddComponent<UiImage>()->color = kBackdrop;
  auto* slot = Fill("PreviewSlot", editor);
  slot->AddComponent<RawImage>()->texture = std::shared_ptr<TextureAsset>(target);
  auto* fitter = slot->AddComponent<AspectRatioFitter>();
  fitter->aspectMode = AspectMode::FitInParent;
  fitter->matchPicture = true;
  const Image& screen = Frame();
  Expect("preview_tall_screen");

  // The square is as tall as it is wide on the screen: 400 units at 1.5 pixels each.
  int left = screen.width, right = -1, top = screen.height, bottom = -1;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == 0xffff0000u) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(right - left + 1, 600, 2);
  EXPECT_NEAR(bottom - top + 1, 600, 2);
  EXPECT_NEAR((top + bottom) / 2.0, 1170, 2) << "centred on the screen";
}

TEST_F(UiDrawingGolden, CameraCanvasLaysOutInItsTargetWhateverTheScreen) {
  auto target = std::make_shared<RenderTexture>(720, 1280);
  GameObject* canvasObject = TallScreenPreview(target, {0, 0, 0, 1});
  Frame();
  const Rect r = canvasObject->rectTransform()->rect();
  EXPECT_EQ(r.width, 720);
  EXPECT_EQ(r.height, 1280);
  // A 400-unit square is 400 pixels of the 720 x 1280 picture, not stretched by the tall screen.
  const Image& px = target->Target();
  EXPECT_EQ(R(px.At(360 - 195, 640)), 255);
  EXPECT_EQ(R(px.At(360 + 195, 640)), 255);
  EXPECT_EQ(R(px.At(360, 640 - 195)), 255);
  EXPECT_EQ(R(px.At(360 - 205, 640)), 0);
  EXPECT_EQ(R(px.At(360, 640 + 205)), 0);
}

}  // namespace
}  // namespace engine::test
