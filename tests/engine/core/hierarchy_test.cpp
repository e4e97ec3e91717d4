/*
 * Checks the object tree: how placement is carried through parents, how siblings are ordered, and
 * how objects and components are found. Positions are computed from local values up through each
 * parent, so the tests set local numbers and compare the world result. The rectangle test adds
 * anchors, pivots and offsets to the same chain.
 */
#include "CoreTestSupport.h"

namespace engine::test {

using Hierarchy = EngineTest;

namespace {
// Compares x and y only; z is ignored.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}
}  // namespace

TEST_F(Hierarchy, ReparentKeepsWorldPlacementOrLocalValues) {
  Recorder* parent = Make("parent");
  parent->transform().localPosition = {100, 50, 0};
  parent->transform().localScale = {2, 2, 1};
  parent->transform().localEulerAngles = {0, 0, 90};
  Recorder* child = Make("child");
  child->transform().localPosition = {10, 0, 0};

  // True keeps the world placement, so the local values are solved backwards. The offset (10 -
  // 100, 0 - 50) = (-90, -50) is turned by -90° to (-50, 90) and halved to (-25, 45). The scale
  // becomes 1 / 2 and the angle 0 - 90 = -90.
  child->transform().SetParent(&parent->transform(), true);
  ExpectNear(child->transform().position(), {10, 0, 0});
  EXPECT_NEAR(child->transform().localScale.x, 0.5f, 1e-5);
  EXPECT_NEAR(child->transform().localEulerAngles.z, -90.0f, 1e-3);

  Recorder* other = Make("other");
  other->transform().localPosition = {10, 0, 0};
  // False keeps the local values, so the object moves: (10, 0) doubled is (20, 0), turned is (0,
  // 20), and added to (100, 50) gives (100, 70).
  other->transform().SetParent(&parent->transform(), false);
  EXPECT_EQ(other->transform().localPosition, (Vec3{10, 0, 0}));
  ExpectNear(other->transform().position(), {100, 70, 0});  // turned 90°, doubled
}

TEST_F(Hierarchy, SiblingOrderAndMoveToFront) {
  Recorder* p = Make("p");
  std::vector<Recorder*> kids;
  for (const char* n : {"a", "b", "c"}) kids.push_back(Make(n, &p->transform()));
  // The order becomes c, a, b, and after the next move a, b, c, which leaves b at index 1.
  kids[2]->transform().SetAsFirstSibling();
  EXPECT_EQ(p->transform().GetChild(0)->gameObject().name, "c");
  kids[2]->transform().SetSiblingIndex(5);  // clamped to the end
  EXPECT_EQ(p->transform().GetChild(2)->gameObject().name, "c");
  EXPECT_EQ(kids[1]->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(p->transform().Find("b"), &kids[1]->transform());
}

TEST_F(Hierarchy, ComponentsFoundOnAncestorsAndDescendants) {
  Recorder* root = Make("root");
  auto leafTree = std::make_unique<GameObject>("leaf");
  auto* leaf = engine->Place(std::move(leafTree), &root->transform());
  // The leaf has no Recorder of its own, so the search goes up to the root.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), root);
  // A search among descendants begins with the object itself.
  EXPECT_EQ(root->gameObject().GetComponentInChildren<Recorder>(), root);
  Recorder* deep = Make("deep", &leaf->transform());
  deep->gameObject().SetActive(false);
  // The flag decides whether inactive objects are searched.
  EXPECT_EQ(leaf->GetComponentInChildren<Recorder>(false), nullptr);
  EXPECT_EQ(leaf->GetComponentInChildren<Recorder>(true), deep);
}

TEST_F(Hierarchy, RectOffsetsAndWorldPositionsInsideAScaledScrolledCanvas) {
  RectTransform::SetRootSize({720, 1280});
  auto canvas = std::make_unique<GameObject>("canvas", true);
  auto* ct = canvas->rectTransform();
  ct->sizeDelta = {720, 1280};
  ct->localScale = {0.5f, 0.5f, 1};  // the screen-size scaler
  auto* c = engine->Place(std::move(canvas));
  auto content = std::make_unique<GameObject>("content", true);
  auto* rt = content->rectTransform();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  // The pivot lies on the top edge, so the 2000 height doesn't affect where the item hangs.
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 2000};
  auto* contentObj = engine->Place(std::move(content), &c->transform());
  rt->anchoredPosition = {0, 300};  // scrolled up by 300
  auto item = std::make_unique<GameObject>("item", true);
  item->rectTransform()->anchorMin = item->rectTransform()->anchorMax = {0.5f, 1};
  item->rectTransform()->anchoredPosition = {0, -100};
  auto* itemObj = engine->Place(std::move(item), &contentObj->transform());
  // Top of the canvas is y = 640 in its own space; 300 up then 100 down, halved.
  ExpectNear(itemObj->transform().position(), {0, (640 + 300 - 100) * 0.5f, 0});

  // The content stretches across the 720 wide canvas, so insets of 10 on each side leave 700. Each
  // call passes the current y back and so changes x alone.
  rt->set_offsetMin({10, rt->offsetMin().y});
  rt->set_offsetMax({-10, rt->offsetMax().y});
  EXPECT_NEAR(rt->rect().width, 700, 1e-3);
  EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3);
}

TEST_F(Hierarchy, RenameAndFindByPath) {
  Recorder* a = Make("a");
  Make("b", &a->transform());
  a->gameObject().name = "renamed";
  // Lookup uses the current name, so the old one finds nothing at once.
  EXPECT_EQ(engine->Find("a"), nullptr);
  ASSERT_NE(engine->Find("renamed/b"), nullptr);
  EXPECT_EQ(engine->Find("renamed/b")->name, "b");
}

}  // namespace engine::test
