// Taps and drags at screen pixels as a user's finger gives them: what they
// reach, what they press, move and scroll, and why a button cannot be
// pressed. Screen 360 x 640, canvas scale 0.5: canvas point (x, y) is pixel
// (180 + x / 2, 320 - y / 2).

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/view/EventSystem.h"
#include "tests/engine/ui/DrawingScene.h"

namespace engine::test {
namespace {

// Drives an EventSystem with taps and drags on a scene built in code and checks which buttons
// clicked and where the slider and scroll view ended up. Build lays out the widgets, Drag starts a
// gesture between two pixels, and Run draws frames until it is over; click listeners meanwhile
// count into a map that the test compares. A second test asks the event system why a button cannot
// be pressed. Positions are written in canvas units and turned into pixels by Px, which halves
// them and flips y: Px(-200, 450) is pixel (80, 95).
Vec2 Px(float x, float y) { return {180 + x / 2, 320 - y / 2}; }

class TapTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    events = std::make_unique<EventSystem>(*engine);
    Build();
  }
  // The event system was made on the engine, so it goes before the base class takes the scene
  // down.
  void TearDown() override {
    events.reset();
    UiScene::TearDown();
  }
  // The listener copies the name and counts under it. A button that was never clicked has no entry
  // at all, which lets a case expect an empty map.
  Button* MakeButton(const std::string& name, GameObject* parent, Vec2 at) {
    auto* b = Panel(name, parent, at, {200, 100}, {0.8f, 0.8f, 0.8f, 1})->gameObject().AddComponent<Button>();
    b->onClick.AddListener([this, name] { ++clicks[name]; });
    return b;
  }
  void Build() {
    auto* canvas = MakeCanvas();
    MakeButton("Play", canvas, {-200, 450});
    MakeButton("Disabled", canvas, {200, 450})->interactable = false;
    // The track spans x from -250 to 250, so a tap at -125 lies 125 / 500 along it and gives 0.25.
    auto* track = Panel("Slider", canvas, {0, 250}, {500, 40}, {0.3f, 0.3f, 0.3f, 1});
    slider = track->gameObject().AddComponent<Slider>();
    slider->fillRect = Panel("Fill", &track->gameObject(), {0, 0}, {0, 0}, {0.2f, 0.6f, 1, 1})->rectTransform();

    auto* view = Panel("Strip", canvas, {0, -50}, {400, 200}, {0.2f, 0.2f, 0.25f, 1});
    auto* content = Ui("Content", &view->transform());
    // Anchored and pivoted at the left middle, so the content starts at the viewport's left edge.
    // It is 1200 wide in a view of 400, which leaves 800 units to scroll.
    content->rectTransform()->anchorMin = content->rectTransform()->anchorMax = content->rectTransform()->pivot = {0, 0.5f};
    content->rectTransform()->sizeDelta = {1200, 200};
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->vertical = false;
    // Placed from the content's centre: 150 units from its left edge, which is canvas x -50 before
    // scrolling.
    MakeButton("Inside", content, {-600 + 150, 0});
    MakeButton("ClippedAway", content, {-600 + 700, 0});  // right of the 400-unit viewport

    MakeButton("Covered", canvas, {0, -450});
    auto* popup = MakeCanvas("Popup", 5);
    // The group is there so that a case can switch off blocksRaycasts for the whole pop-up.
    popup->AddComponent<CanvasGroup>();
    Panel("Blocker", popup, {0, -450}, {720, 300}, {0, 0, 0, 0.5f});
    engine->Frame();  // laid out and drawn once, as a user would first see it
  }
  void Run() {
    while (events->Busy()) engine->Frame();
  }
  std::unique_ptr<EventSystem> events;
  std::map<std::string, int> clicks;
  Slider* slider = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(TapTest, WhatAFingerReaches) {
  // One gesture and its expected outcome; equal end points make a tap. The scroll drag moves 400
  // of the 800 units, hence 0.5, and the one of 2100 units is held at 1.
  struct Case {
    const char* name;
    std::function<void(Engine&)> before;
    Vec2 from, to;
    double seconds;
    std::map<std::string, int> clicks;
    float slider, scroll;
  } cases[] = {
      {"a button", nullptr, Px(-200, 450), Px(-200, 450), 0, {{"Play", 1}}, 0, 0},
      {"a disabled button swallows the tap", nullptr, Px(200, 450), Px(200, 450), 0, {}, 0, 0},
      {"an inactive button is not there", [](Engine& e) { e.Find("Canvas/Play")->SetActive(false); },
       Px(-200, 450), Px(-200, 450), 0, {}, 0, 0},
      {"a group that is not interactable", [](Engine& e) { e.Find("Canvas/Play")->AddComponent<CanvasGroup>()->interactable = false; },
       Px(-200, 450), Px(-200, 450), 0, {}, 0, 0},
      {"a button under a blocking pop-up", nullptr, Px(0, -450), Px(0, -450), 0, {}, 0, 0},
      {"a pop-up that lets taps through", [](Engine& e) { e.Find("Popup")->GetComponent<CanvasGroup>()->blocksRaycasts = false; }, Px(0, -450),
       Px(0, -450), 0, {{"Covered", 1}}, 0, 0},
      {"a button clipped away by the scroll view", nullptr, Px(100, -50), Px(100, -50), 0, {}, 0, 0},
      {"a button inside the scroll view", nullptr, Px(-50, -50), Px(-50, -50), 0, {{"Inside", 1}}, 0, 0},
      {"a tap on the slider", nullptr, Px(-125, 250), Px(-125, 250), 0, {}, 0.25f, 0},
      {"a slider drag", nullptr, Px(-250, 250), Px(125, 250), 0.5, {}, 0.75f, 0},
      // Starting on a button: the scroll view takes the drag and the button no click.
      {"a scroll drag", nullptr, Px(-50, -50), Px(-450, -50), 0.3, {}, 0, 0.5f},
      {"a scroll drag past the end stops there", nullptr, Px(150, -50), Px(-1950, -50), 0.3, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new scene, so no scroll position or slider value carries over. Build
    // also points slider and scroll at the new components; the old ones are gone.
    for (auto* r : engine->Roots()) engine->DestroyImmediate(r);
    clicks.clear();
    Build();
    // Runs after Build, because it looks its objects up in the finished scene.
    if (c.before) c.before(*engine);
    events->Drag(c.from, c.to, c.seconds);
    Run();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_NEAR(slider->value(), c.slider, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.scroll, 1e-3);
  }
}

TEST_F(TapTest, WhyAButtonCannotBePressed) {
  engine->Find("Canvas/Strip")->AddComponent<CanvasGroup>()->alpha = 0;
  auto reason = [&](const char* path) {
    auto* o = engine->FindAny(path);
    // An empty answer means that nothing stands in the way, and becomes the word "pressable" here.
    return events->WhyNotPressable(*o->GetComponent<Button>()).value_or("pressable");
  };
  EXPECT_EQ(reason("Canvas/Play"), "pressable");
  EXPECT_EQ(reason("Canvas/Disabled"), "not interactable");
  EXPECT_EQ(reason("Canvas/Covered"), "covered by Blocker");
  EXPECT_EQ(reason("Canvas/Strip/Content/Inside"), "hidden");  // faded out
  engine->Find("Canvas/Strip")->GetComponent<CanvasGroup>()->alpha = 1;
  EXPECT_EQ(reason("Canvas/Strip/Content/Inside"), "pressable");
  EXPECT_EQ(reason("Canvas/Strip/Content/ClippedAway"), "hidden");
  // Half scrolled in: pressed in the middle of what shows.
  scroll->set_horizontalNormalizedPosition(0.375f);
  Vec2 at;
  // Scrolling by 0.375 * 800 = 300 units brings the button to x 100 to 300. The view ends at 200,
  // so 100 to 200 shows, and its middle, 150, is pixel 255.
  ASSERT_FALSE(events->WhyNotPressable(*engine->Find("Canvas/Strip/Content/ClippedAway")->GetComponent<Button>(), &at));
  EXPECT_NEAR(at.x, Px(150, 0).x, 0.5);
  engine->Find("Canvas/Play")->SetActive(false);
  EXPECT_EQ(reason("Canvas/Play"), "hidden");
}

}  // namespace
}  // namespace engine::test
