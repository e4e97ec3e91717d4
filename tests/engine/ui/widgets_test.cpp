// Controls and layout: sliders, buttons, canvas scaler, horizontal layout, scroll views.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using namespace engine::test;

// The expected values fit a reference size of 720 by 1280. At 1080x1280 the width gives 1080 / 720
// = 1.5 (match 0) and the height 1280 / 1280 = 1 (match 1). At 1440x640 the sides give 2 and 0.5,
// so Expand picks the smaller and Shrink the larger.
TEST(CanvasScalerTest, ScaleFollowsTheMatchedSide) {
  const struct {
    float w, h, match;
    ScreenMatchMode mode;
    float expected;
  } cases[] = {
      {720, 1280, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
      {360, 640, 0.3f, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
      {1080, 1280, 0, ScreenMatchMode::MatchWidthOrHeight, 1.5f},
      {1080, 1280, 1, ScreenMatchMode::MatchWidthOrHeight, 1},
      // Halfway in log space: sqrt(2 * 0.5) = 1, not the mean 1.25.
      {1440, 640, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},
      {1440, 640, 0, ScreenMatchMode::Expand, 0.5f},
      {1440, 640, 0, ScreenMatchMode::Shrink, 2},
  };
  for (auto& c : cases) {
    CanvasScaler s;
    s.matchWidthOrHeight = c.match;
    s.screenMatchMode = c.mode;
    EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.expected, 1e-5) << c.w << "x" << c.h << " match " << c.match;
  }
  CanvasScaler constant;
  // In this mode the screen size drops out: 360x640 scales by 0.5 under matching, yet here the
  // answer is scaleFactor itself.
  constant.uiScaleMode = ScaleMode::ConstantPixelSize;
  constant.scaleFactor = 2;
  EXPECT_EQ(constant.ScaleFor(360, 640), 2);
}

class WidgetTest : public UiTest {};

// The handler's list is the proof: 4, then 10 from the clamped 12, then 4 from 3.6. The silent set
// to 3 still changes the stored value, so the set_value(3) after it compares equal and 3 is
// missing from the list.
TEST_F(WidgetTest, SliderRunsItsHandlerOnlyWhenTheValueChanges) {
  auto* s = Ui("Slider")->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->set_value(4);
  s->set_value(4);      // same value
  s->set_value(12);     // clamped to 10
  s->set_value(99);     // clamped to 10 again: no change
  s->SetValueWithoutNotify(3);
  s->set_value(3);      // already 3
  s->wholeNumbers = true;
  s->set_value(3.4f);   // rounds to 3
  s->set_value(3.6f);   // rounds to 4
  EXPECT_EQ(seen, (std::vector<float>{4, 10, 4}));
  EXPECT_EQ(s->value(), 4);
  // (4 - 0) / (10 - 0) = 0.4.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
}

TEST_F(WidgetTest, SliderMovesItsFillAndHandle) {
  auto* root = Ui("Slider");
  auto* s = root->AddComponent<Slider>();
  auto* fill = Ui("Fill", &root->transform())->rectTransform();
  auto* handle = Ui("Handle", &root->transform())->rectTransform();
  s->fillRect = fill;
  s->handleRect = handle;
  // Anchors are fractions of the parent, so a quarter of the range becomes x = 0.25. The rects are
  // assigned first because this call is what places them.
  s->set_value(0.25f);
  EXPECT_EQ(fill->anchorMax, (Vec2{0.25f, 1}));
  EXPECT_EQ(handle->anchorMin, (Vec2{0.25f, 0}));
  s->direction = SliderDirection::TopToBottom;
  // Top to bottom, the fill hangs from the upper edge: it spans y from 1 - 0.75 = 0.25 to 1, and
  // its x anchors go back to the full 0 to 1.
  s->set_value(0.75f);
  EXPECT_EQ(fill->anchorMin, (Vec2{0, 0.25f}));
  EXPECT_EQ(fill->anchorMax, (Vec2{1, 1}));
}

// Each refusal has a single cause, because the previous switch is turned back on before the next
// is turned off. The final count of 2 is the first Press plus the direct Invoke, so refused
// presses ran no handler.
TEST_F(WidgetTest, ButtonPressRespectsInteractableAndGroups) {
  auto* panel = Ui("Panel");
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* b = Ui("Button", &panel->transform())->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(b->Press());
  b->interactable = false;
  EXPECT_FALSE(b->Press());
  b->interactable = true;
  group->interactable = false;
  EXPECT_FALSE(b->Press());
  // Code can always run the handlers.
  b->onClick.Invoke();
  group->interactable = true;
  // The button's own flags are all on here; its inactive parent is enough to refuse the press.
  panel->SetActive(false);
  EXPECT_FALSE(b->Press());
  EXPECT_EQ(clicks, 2);
}

class LayoutTest : public UiTest {
 protected:
  // Builds a row 400 wide with children C0, C1 and so on, 50 high. Nothing is laid out yet, so a
  // test can change the group's settings before calling Lefts.
  HorizontalLayoutGroup* Row(std::vector<float> widths) {
    auto* row = Ui("Row");
    row->rectTransform()->sizeDelta = {400, 100};
    auto* g = row->AddComponent<HorizontalLayoutGroup>();
    for (size_t i = 0; i < widths.size(); ++i)
      Ui("C" + std::to_string(i), &row->transform())->rectTransform()->sizeDelta = {widths[i], 50};
    return g;
  }
  // Left edge of each child in the row's space (origin at its centre).
  std::vector<float> Lefts(HorizontalLayoutGroup* g) {
    // Laid out by hand, without a frame, so each call reflects the settings changed just before
    // it.
    g->ApplyLayout();
    std::vector<float> out;
    for (auto& ch : g->gameObject().children()) {
      auto* rt = ch->rectTransform();
      // x0 places the child's pivot in the row and rect().x is the left edge measured from that
      // pivot: a centred pivot at -145 in a child 100 wide gives -145 - 50 = -195.
      out.push_back(static_cast<float>(rt->LocalMatrix().x0) + rt->rect().x);
    }
    return out;
  }
};

TEST_F(LayoutTest, ChildrenFollowSiblingOrder) {
  auto* g = Row({100, 50, 80});
  // Expansion would spread the spare width and hide the plain sums: -200 + 5 = -195, then -195 +
  // 100 + 10 = -85, then -85 + 50 + 10 = -25.
  g->childForceExpandWidth = false;
  g->spacing = 10;
  g->padding.left = 5;
  EXPECT_EQ(Lefts(g), (std::vector<float>{-195, -85, -25}));
  // Moving a child to the front moves it in the row.
  g->gameObject().children()[2]->transform().SetAsFirstSibling();
  EXPECT_EQ(Lefts(g), (std::vector<float>{-195, -105, 5}));
  // Lefts still lists in sibling order (80, 100, 50), so the positions fall: 50 starts at -195,
  // 100 at -135 and 80 at -25.
  g->reverseArrangement = true;
  // The last sibling now starts the row; the first (80 wide) ends it.
  EXPECT_EQ(Lefts(g), (std::vector<float>{-25, -135, -195}));
}

TEST_F(LayoutTest, SpareRoomByAlignmentOrExpansion) {
  auto* g = Row({100, 100});
  g->childForceExpandWidth = false;
  // The children use 200 of 400. Centring puts half of the spare 200 in front, so the first starts
  // at -200 + 100 = -100; right alignment puts all of it there.
  g->childAlignment = TextAnchor::MiddleCenter;
  EXPECT_EQ(Lefts(g), (std::vector<float>{-100, 0}));
  g->childAlignment = TextAnchor::UpperRight;
  EXPECT_EQ(Lefts(g), (std::vector<float>{0, 100}));
  // Expanded cells of 200, children kept at their width, aligned left in them.
  g->childForceExpandWidth = true;
  g->childAlignment = TextAnchor::UpperLeft;
  EXPECT_EQ(Lefts(g), (std::vector<float>{-200, 0}));
  g->childControlWidth = true;
  // Called for its ApplyLayout; the positions are not needed. With the width controlled, a child
  // fills its cell of 400 / 2 = 200.
  Lefts(g);
  EXPECT_EQ(g->gameObject().children()[1]->rectTransform()->sizeDelta.x, 200);
}

TEST_F(WidgetTest, ScrollViewMovesItsContent) {
  auto* view = Ui("Scroll");
  view->rectTransform()->sizeDelta = {200, 100};
  auto* scroll = view->AddComponent<ScrollRect>();
  auto* content = Ui("Content", &view->transform())->rectTransform();
  content->sizeDelta = {600, 100};
  scroll->content = content;
  // The content is 600 wide in a view of 200, which leaves 400 of travel between the two ends
  // checked here.
  scroll->set_horizontalNormalizedPosition(0);
  EXPECT_NEAR(content->LocalMatrix().x0 + content->rect().x, -100, 1e-4);  // left edges together
  scroll->set_horizontalNormalizedPosition(1);
  EXPECT_NEAR(content->LocalMatrix().x0 + content->rect().Right(), 100, 1e-4);  // right edges together
  scroll->set_horizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5);
}

}  // namespace
}  // namespace engine
