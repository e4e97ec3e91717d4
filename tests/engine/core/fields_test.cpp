/*
 * Checks how declared fields travel: from JSON text to a record and back, from scene and prefab
 * files into live objects, into copies, and out to the inspector. A type lists its members once in
 * Fields, and reading, writing and inspection all go through that list. The later tests use the
 * engine fixture to check references between objects, calls bound by name, and events whose
 * handlers belong to components that may be destroyed.
 */
#include <clocale>

#include "CoreTestSupport.h"
#include "engine/core/Binding.h"
#include "engine/core/Event.h"
#include "engine/core/FieldJson.h"
#include "engine/core/SceneFile.h"

namespace engine::test {

// The defaults of the fields under test are not zero, so a value that was kept can be told from
// one that was cleared.
struct Sample : Record {
  int32_t count = 7;
  float speed = 1.5f;
  bool flag = false;
  std::string text = "default";
  NullableString maybe;
  std::vector<int32_t> ids;
  Color tint;
  void Fields(FieldVisitor& v) override {
    Field(v, "count", count);
    Field(v, "speed", speed);
    Field(v, "flag", flag);
    Field(v, "text", text);
    Field(v, "maybe", maybe);
    Field(v, "ids", ids);
    Field(v, "tint", tint);
  }
};

struct JsonCase {
  const char* json;
  int32_t count;
  float speed;
  const char* text;
  bool warns;
};

// One rule: missing, null, wrong type or out of range keeps the default.
TEST(FieldJson, OneRuleForMissingNullAndWrongTypes) {
  // 3000000000 is above the int32 maximum of 2147483647, while -2147483648 is exactly the minimum
  // and is accepted. 4.0 counts as an integer because it is whole, and 2.5 does not. 1e300 fits a
  // double but not a float, whose limit is about 3.4e38. An unknown key such as "extra" is ignored
  // without a warning.
  const JsonCase cases[] = {
      {R"({})", 7, 1.5f, "default", false},
      {R"({"count": 3, "speed": 2, "text": "x", "extra": 1})", 3, 2.0f, "x", false},
      {R"({"count": null, "text": null})", 7, 1.5f, "default", true},
      {R"({"count": "3", "speed": "fast", "text": 4})", 7, 1.5f, "default", true},
      {R"({"count": 3000000000})", 7, 1.5f, "default", true},
      {R"({"count": 2.5})", 7, 1.5f, "default", true},
      {R"({"count": 4.0})", 4, 1.5f, "default", false},
      {R"({"speed": 1e300})", 7, 1.5f, "default", true},
      {R"({"count": -2147483648})", INT32_MIN, 1.5f, "default", false},
  };
  for (auto& c : cases) {
    std::vector<std::string> warnings;
    auto s = FromJson<Sample>(c.json, &warnings);
    EXPECT_EQ(s.count, c.count) << c.json;
    EXPECT_FLOAT_EQ(s.speed, c.speed) << c.json;
    EXPECT_EQ(s.text, c.text) << c.json;
    // Only whether there was a warning is compared, not how many or their wording.
    EXPECT_EQ(!warnings.empty(), c.warns) << c.json;
  }
}

TEST(FieldJson, NullStringIsDistinctFromEmpty) {
  EXPECT_FALSE(FromJson<Sample>(R"({})").maybe.has_value());
  // An explicit null brings the same result as a missing key.
  EXPECT_FALSE(FromJson<Sample>(R"({"maybe": null})").maybe.has_value());
  EXPECT_EQ(FromJson<Sample>(R"({"maybe": ""})").maybe, std::string());
  Sample s;
  // An unset string is written out as null instead of being left out.
  EXPECT_NE(ToJson(s).find(R"("maybe":null)"), std::string::npos);
}

TEST(FieldJson, NotJsonOrNotAnObjectIsAnError) {
  // Here the document as a whole can't be read, so the call throws, whereas a single bad field
  // only warns and keeps its default.
  EXPECT_THROW(FromJson<Sample>("{nope"), ArgumentError);
  EXPECT_THROW(FromJson<Sample>("[1,2]"), ArgumentError);
  EXPECT_THROW(FromJson<Sample>(R"({"count": 7E7777})"), ArgumentError);  // overflow while parsing
}

TEST(FieldJson, FloatsRoundTripWithoutTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because the next setlocale call may overwrite the text that the pointer refers
  // to.
  std::string saved = old ? old : "C";
  // German number formatting uses a decimal comma, so locale-dependent code would write 0,1 and
  // break the JSON.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be absent; the test holds either way
  Sample s;
  s.speed = 0.1f;
  std::string text = ToJson(s);
  // This matches a prefix, so more digits after 0.1 would pass too. The exact comparison after
  // reading back is the stricter check.
  EXPECT_NE(text.find(R"("speed":0.1)"), std::string::npos) << text;
  EXPECT_EQ(FromJson<Sample>(text).speed, 0.1f);
  // The locale belongs to the whole process, so later tests would inherit a changed one.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

using Fields = EngineTest;

TEST_F(Fields, SceneFileResolvesReferencesInsideTheDocument) {
  engine->LoadScene(1);
  engine->Frame();
  GameObject* b = engine->Find("fromB");
  ASSERT_NE(b, nullptr);
  auto* r = b->GetComponent<Recorder>();
  ASSERT_TRUE(r->other);
  // One reference names an object and the other a component, and both were resolved from the file.
  EXPECT_EQ(r->other->name, "kid");
  EXPECT_EQ(r->peer->count, 5);
}

TEST_F(Fields, PlacingACopyRemapsInnerReferencesAndKeepsOuterOnes) {
  Recorder* outside = Make("outside");
  auto tree = std::make_unique<GameObject>("root");
  auto* rootRec = tree->AddComponent<Recorder>();
  auto kid = std::make_unique<GameObject>("kid");
  auto* kidRec = kid->AddComponent<Recorder>();
  kidRec->count = 9;
  kidRec->other = Ref<GameObject>(&outside->gameObject());
  // Set before either object is placed. The kid is only attached to the root two lines later, and
  // the reference must still hold.
  rootRec->peer = Ref<Recorder>(kidRec);
  auto* original = engine->Place(std::move(tree));
  engine->Place(std::move(kid), &original->transform());

  GameObject* copy = engine->Instantiate(*original);
  auto* copyRoot = copy->GetComponent<Recorder>();
  // The copy has its own child, whose recorder is the one that the copied peer must point to.
  auto* copyKid = copy->transform().GetChild(0)->gameObject().GetComponent<Recorder>();
  EXPECT_EQ(copyRoot->peer.Get(), copyKid);  // into the copy
  EXPECT_NE(copyRoot->peer.Get(), kidRec);
  EXPECT_EQ(copyKid->other.Get(), &outside->gameObject());  // outside stays
  EXPECT_EQ(copyKid->count, 9);
}

TEST_F(Fields, PrefabAssetIsInertUntilCopied) {
  auto prefab = AssetDb::Load<PrefabAsset>("thing.prefab.json");
  EXPECT_TRUE(prefab->root->inert());
  engine->Frame();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(prefab->root->GetComponent<Recorder>()->label, "P");  // readable without a copy
  engine->Instantiate(*prefab->root);
  // Copying wakes and enables the new object at once. Start isn't in the list because no frame has
  // run since.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"P.Awake", "P.OnEnable"}));
  EXPECT_EQ(AssetDb::Load<PrefabAsset>("thing.prefab.json"), prefab);  // one instance per run
}

TEST_F(Fields, InspectionListsComponentsAndFields) {
  Recorder* r = Make("seen");
  r->count = 3;
  Json j = InspectObject(r->gameObject());
  EXPECT_EQ(j["name"], "seen");
  // The Recorder is listed second, although it is the only component added here.
  EXPECT_EQ(j["components"][1]["type"], "Recorder");
  EXPECT_EQ(j["components"][1]["count"], 3);
}

TEST_F(Fields, BindingsCallMethodsWithTheirArguments) {
  Recorder* r = Make("b");
  EventBinding click;
  BoundCall plain;
  // A call may be aimed at the object, which finds the method among its components, or directly at
  // a component as below.
  plain.target = Ref<Object>(&r->gameObject());
  plain.method = "Tick";
  BoundCall withInt;
  withInt.target = Ref<Object>(r);
  withInt.method = "Select";
  // Tells the call to pass intArg, as Select takes an int.
  withInt.arg = BindingArg::Int;
  withInt.intArg = 4;
  click.calls = {plain, withInt};
  int captured = 0;
  // Each listener holds its own i, so one Invoke adds 1 + 2 = 3 and shows that both ran.
  for (int i = 0; i < 2; ++i) click.AddListener([&captured, i] { captured += i + 1; });
  click.Invoke();
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "b.Tick"), Calls().end());
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "b.Select(4)"), Calls().end());
  EXPECT_EQ(captured, 3);
}

TEST_F(Fields, EventsSurviveFailingHandlersAndDestroyedOwners) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  Event<int> ev;
  std::vector<std::string> got;
  // Owner and method pointer serve only as the key for Remove; what runs is the lambda. This one
  // is added first and throws, so b's handler must still be reached after it.
  ev.Add(a, &Recorder::Update, [&](int) { throw NullReferenceError("handler"); });
  ev.Add(b, &Recorder::Update, [&](int v) { got.push_back("b" + std::to_string(v)); });
  ev.Add(b, &Recorder::Start, [&](int v) { got.push_back("bs" + std::to_string(v)); });
  // Takes away one of b's two handlers, so "bs1" must not appear while "b1" does.
  ev.Remove(b, &Recorder::Start);
  ev.Remove(b, &Recorder::Start);  // absent: nothing
  ev.Raise(1);
  engine->DestroyImmediate(&b->gameObject());
  // With b destroyed, its remaining handler is skipped and "b2" is never added.
  ev.Raise(2);
  EXPECT_EQ(got, std::vector<std::string>{"b1"});
}

// A component that tells the inspector how many handlers its events hold.
struct Announcer : Component {
  QUIB_COMPONENT(Announcer)

 public:
  Event<> loaded;
  Event<int> rewarded;
  void RuntimeState(FieldVisitor& v) override {
    HandlerCount(v, "loaded", loaded);
    HandlerCount(v, "rewarded", rewarded);
  }
};

TEST_F(Fields, InspectionShowsEachEventsLiveHandlerCount) {
  auto* announcer = Make("ads")->gameObject().AddComponent<Announcer>();
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  // Inspects afresh at every call. The announcer was added after the Recorder, so it is the last
  // component.
  auto counts = [&] { return InspectObject(announcer->gameObject())["components"].back()["runtime"]; };
  EXPECT_EQ(counts(), (Json{{"loaded", 0}, {"rewarded", 0}}));
  // The same method with different owners makes two separate handlers, hence the count of 2.
  announcer->rewarded.Add(a, &Recorder::Update, [](int) {});
  announcer->rewarded.Add(b, &Recorder::Update, [](int) {});
  // A listener without an owner is counted as well.
  announcer->loaded.AddListener([] {});
  EXPECT_EQ(counts(), (Json{{"loaded", 1}, {"rewarded", 2}}));
  // A destroyed owner's handler would never run again: it is not counted.
  engine->DestroyImmediate(&b->gameObject());
  EXPECT_EQ(counts()["rewarded"], 1);
  announcer->rewarded.Remove(a, &Recorder::Update);
  EXPECT_EQ(counts()["rewarded"], 0);
}

}  // namespace engine::test
