// Effect placeholders and the template's effect registry: the names that
// template files use, the effect each placeholder adds with its settings,
// which effects join the registry and when, and the template on show.
#include <functional>
#include <string>
#include <vector>

#include "BeatTestSupport.h"
#include "app/Setup.h"
#include "beat/AddInSynchronizeLight.h"
#include "beat/AddInSynchronizeRotation.h"
#include "beat/SynchronizablePlugins.h"
#include "beat/TemplateDataD.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace quibtest {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using Names = std::vector<std::string>;

// The names a record declares, in declaration order.
class NameCollector : public engine::FieldVisitor {
 public:
  // Each overload drops the value and keeps the name, so the list depends only on what Fields
  // visits and in which order. The list and record overloads do not go inside what they are given,
  // so a nested record counts as one name: TemplateDataD yields "_SynchronizablePlugins" once and
  // none of the names within it.
  Names names;
  void Visit(const char* n, bool&) override { names.push_back(n); }
  void Visit(const char* n, int32_t&) override { names.push_back(n); }
  void Visit(const char* n, float&) override { names.push_back(n); }
  void Visit(const char* n, double&) override { names.push_back(n); }
  void Visit(const char* n, std::string&) override { names.push_back(n); }
  void Visit(const char* n, engine::NullableString&) override { names.push_back(n); }
  void Visit(const char* n, Vec2&) override { names.push_back(n); }
  void Visit(const char* n, Vec3&) override { names.push_back(n); }
  void Visit(const char* n, engine::Vec4&) override { names.push_back(n); }
  void Visit(const char* n, Color&) override { names.push_back(n); }
  void Visit(const char* n, engine::Rect&) override { names.push_back(n); }
  void VisitEnum(const char* n, int&, const engine::EnumNames&) override { names.push_back(n); }
  void VisitRef(const char* n, engine::RefBase&) override { names.push_back(n); }
  void VisitAsset(const char* n, engine::AssetSlot&) override { names.push_back(n); }
  void VisitList(const char* n, engine::ListAccess&) override { names.push_back(n); }
  void VisitRecord(const char* n, engine::RecordAccess&) override { names.push_back(n); }
};

// Works on anything with a Fields method that takes the visitor, which lets the same helper read
// components made by the type registry and the plain SynchronizablePlugins record. The parameter
// is not const because the visitor's overloads take the fields by mutable reference.
template <class R>
Names FieldNames(R& record) {
  NameCollector c;
  record.Fields(c);
  return c.names;
}

// The three fields that close the list of each placeholder checked here. A field added to all of
// them belongs in this list, in the place where it is declared.
Names Tail() { return {"_IsAffectedToUserSetting", "_TemplateData", "autoBeats"}; }
// Takes the head by value, so it can be extended and returned without touching the caller's list.
// With({"Beats", "BeatAmount", "RestAmount"}) gives six names: those three, then the tail.
Names With(Names head, const Names& tail = Tail()) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(PlaceholderNames, EveryPlaceholderLoadsByItsTypeNameWithItsFieldsInOrder) {
  // Registration has to come before any lookup by name, since CreateComponent below is given
  // nothing but the type's string.
  quib::app::RegisterAllTypes();
  // Shared by the three placeholders that declare the same plain amounts: given grayscale, image
  // fill and UI effect tone mode.
  const Names amounts = With({"Beats", "BeatAmount", "RestAmount"});
  const std::vector<std::pair<const char*, Names>> cases = {
      {"AddInSynchronizeColor", With({"Beats", "UseWithoutSelf", "beatColors", "restColor", "_ImageList", "_TextList",
                                      "_ParticleSystem", "_Lights"})},
      {"AddInSynchronizeFlare", With({"Beats", "beatBrightness", "restBrightness"})},
      {"AddInSynchronizeGivenGrayscale", amounts},
      {"AddInSynchronizeImageFill", amounts},
      {"AddInSynchronizeLight", With({"Beats", "beatIntensity", "restIntensity"})},
      {"AddInSynchronizeParticle", With({"Beats", "beatSimulation", "restSimulation"})},
      {"AddInSynchronizeParticleNoice", With({"Beats", "beatNoice", "restNoice", "_beatNoice", "_restNoice"})},
      {"AddInSynchronizeParticleSize", With({"Beats", "_SelectAxis", "beatSize", "minValue"})},
      {"AddInSynchronizePosition", With({"Beats", "beatPos", "restPos"})},
      {"AddInSynchronizeRotation", With({"Beats", "beatSpeed", "restSpeed", "speed", "ClockWise"})},
      {"AddInSynchronizeScale", With({"Beats", "beatScale", "restScale", "_ScaleOnAxis"})},
      {"AddInSynchronizeUIGradient",
       With({"Beats", "IsSynchronizeOffset", "IsSynchronizeVerticleHorizontalOffset", "IsSynchronizeRotation",
             "IsSynchronizeTwoColor", "IsSynchronizeFourColor", "beatOffset", "restOffset", "VAndHBeatOffset",
             "VAndHRestOffset", "Type", "beatRotation", "restRotation"})},
      {"AddInSynchronizeUiEffectToneMode", amounts},
      {"AddInSynchronizeVibration", With({"Beat", "beatVibration", "restVibration"})},
  };
  // The comparison is exact in spelling and order, so the odd spellings are part of the format:
  // "Noice", "Verticle" and the lone "Beat" of the vibration placeholder must stay as they are, or
  // template files that use those names would no longer match.
  for (const auto& [type, fields] : cases) {
    SCOPED_TRACE(type);
    auto c = engine::TypeRegistry::CreateComponent(type);
    // A fatal check, because the next line dereferences the component. It ends the whole test, so
    // types after a missing one are not examined in that run; the trace names the one that stopped
    // it.
    ASSERT_NE(c, nullptr) << "not registered";
    EXPECT_EQ(FieldNames(*c), fields);
  }

  // This record is built directly and not by name, and it is visited without the common tail,
  // since it is a set of effect lists and not a placeholder.
  quib::SynchronizablePlugins plugins;
  EXPECT_EQ(FieldNames(plugins),
            (Names{"_SynchronizeParticle", "_SynchronizeColors", "_SynchronizeFlare", "_SynchronizeImageFill",
                   "_SynchronizeLight", "_SynchronizeParticleNoice", "_SynchronizeParticleSize",
                   "_SynchronizeGrayscaleToneMode", "_SynchronizeParticleSpwamedSize", "_SynchronizePosition",
                   "_SynchronizeRotation", "_SynchronizeScale", "_SynchronizeUiEffectToneMode",
                   "_SynchronizeUIGradient", "_SynchronizeVibration"}));
  auto data = engine::TypeRegistry::CreateComponent("TemplateDataD");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(FieldNames(*data), (Names{"_WaterMarkPosition", "_SynchronizablePlugins", "AllUsedSynchronizablePlugins",
                                      "_myLyricSynchronizer", "_LensFlares", "_Camera"}));
}

TEST(PlaceholderNames, DefaultsAreTheSettingsATemplateLeavesOut) {
  quib::app::RegisterAllTypes();
  engine::Engine engine;
  auto* go = engine.CreateObject("Defaults", nullptr, true);
  // The placeholders go on one object with no field changed, so whatever the effects hold after
  // the frame comes from the placeholders' own defaults. Each type listed adds a different effect
  // type, which is why GetComponent can tell the results apart on a shared object.
  for (const char* type : {"AddInSynchronizeFlare", "AddInSynchronizeImageFill", "AddInSynchronizeScale",
                           "AddInSynchronizeVibration", "AddInSynchronizeGivenGrayscale",
                           "AddInSynchronizeUiEffectToneMode", "AddInSynchronizeUIGradient"})
    go->AttachComponent(engine::TypeRegistry::CreateComponent(type));
  // The effects do not exist until a frame has run; looking them up before this line would find
  // none.
  engine.Frame();
  auto* flare = go->GetComponent<quib::SynchronizeFlare>();
  ASSERT_NE(flare, nullptr);
  EXPECT_EQ(flare->max, 10);
  EXPECT_EQ(flare->min, 0);
  EXPECT_EQ(flare->bias, 0);  // the placeholder's threshold replaces the effect's own 10
  auto* fill = go->GetComponent<quib::SynchronizeImageFill>();
  EXPECT_EQ(fill->max, 1);
  // Equality on floats is exact here, so the expected value needs the f suffix: 0.1 as a double
  // differs from 0.1f and the check would fail.
  EXPECT_EQ(fill->min, 0.1f);
  auto* scale = go->GetComponent<quib::SynchronizeScale>();
  EXPECT_EQ(scale->max, (Vec3{1.01f, 1.01f, 1.01f}));
  EXPECT_EQ(scale->min, (Vec3{1, 1, 1}));
  EXPECT_EQ(scale->axiss, quib::Axis::XYZ);
  EXPECT_EQ(go->GetComponent<quib::SynchronizeVibration>()->max, 10);
  // The placeholder called GivenGrayscale adds the effect called GrayscaleToneMode, whereas
  // UiEffectToneMode keeps its name on both sides.
  EXPECT_EQ(go->GetComponent<quib::SynchronizeGrayscaleToneMode>()->max, 1);
  EXPECT_EQ(go->GetComponent<quib::SynchronizeUiEffectToneMode>()->min, 0.1f);
  EXPECT_EQ(go->GetComponent<quib::SynchronizeUIGradient>()->rotatinType, quib::RotationType::BySpeed);
}

class Placeholders : public BeatEngineTest {
 protected:
  // The log's stderr switch is global, so TearDown turns it back on for the tests that follow.
  void SetUp() override {
    engine::Log::SetStderr(false);
    quib::app::RegisterAllTypes();
  }
  // The descriptor on show is held in a static that outlives the test's scene. Clearing it keeps
  // one test's template from being seen by the next.
  void TearDown() override {
    quib::TemplateDataD::instance = nullptr;
    engine::Log::SetStderr(true);
  }
  // The template of the fixture: every placeholder with settings unlike its
  // defaults, user-adjustable, pointing at the root's descriptor, and one
  // effect stored in the registry already.
  quib::TemplateDataD* PlaceTemplate() {
    // The fixture scene must have a root named "Template" that carries the descriptor. The scene
    // owns what is returned, so the pointer is good only while that scene's objects live.
    engine().ReplaceActiveScene(0, std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/beat/placeholders.scene.json");
    return engine().Find("Template")->GetComponent<quib::TemplateDataD>();
  }
  // The fixture names each placeholder's object after the placeholder's type, so one string in the
  // case table serves as both the trace label and the path.
  engine::GameObject* Child(const std::string& name) { return engine().Find("Template/" + name); }
};

// The one effect of kind E on an object (a placeholder adds exactly one).
template <class E>
E* Only(engine::GameObject* go) {
  // The count is checked with EXPECT because GoogleTest's fatal ASSERT macros cannot be used in a
  // function that returns a value. With two effects the test fails but carries on with the first;
  // with none it gets null.
  const auto all = go->GetComponents<E>();
  EXPECT_EQ(all.size(), 1u);
  return all.empty() ? nullptr : all.front();
}

// Erases the effect's type: each check knows its own effect class and list, and hands both back in
// terms of SoundSyncer so that a single loop can apply the common rules.
struct PlacedCase {
  const char* placeholder;
  // Checks the settings on the effect and returns it with its registry list.
  std::function<std::pair<quib::SoundSyncer*, std::vector<quib::SoundSyncer*>>(engine::GameObject*,
                                                                               quib::SynchronizablePlugins&)>
      check;
};

// Copies a typed registry list into base-class pointers, keeping its order, because the loop
// compares the last entry with the new effect. The result is a snapshot; entries added to the
// registry afterwards do not show in it.
template <class E>
std::vector<quib::SoundSyncer*> Listed(const std::vector<engine::Ref<E>>& list) {
  std::vector<quib::SoundSyncer*> out;
  for (const auto& r : list) out.push_back(r.Get());
  return out;
}

TEST_F(Placeholders, EachAddsItsEffectWithItsSettingsAndEntersItInItsList) {
  auto* data = PlaceTemplate();
  ASSERT_NE(data, nullptr);
  // Holds straight after loading, before any frame: the descriptor puts itself on show without
  // waiting for an update.
  EXPECT_EQ(quib::TemplateDataD::instance.Get(), data);
  EXPECT_EQ(data->_WaterMarkPosition, quib::WaterMarkPosition::TopRight);
  // Placed, not yet run: the registry holds only what the template stored.
  auto* stored = Child("Stored")->GetComponent<quib::SynchronizeImageFill>();
  // The size is asserted before indexing, since reading element 0 of an empty vector is undefined.
  ASSERT_EQ(data->AllUsedSynchronizablePlugins._SynchronizeImageFill.size(), 1u);
  EXPECT_EQ(data->AllUsedSynchronizablePlugins._SynchronizeImageFill[0].Get(), stored);
  EXPECT_TRUE(data->AllUsedSynchronizablePlugins._SynchronizeLight.empty());
  // Loading alone adds no effect. This pins the placeholder's work to the frame below, so that the
  // later lookups prove something.
  EXPECT_EQ(Child("AddInSynchronizeLight")->GetComponent<quib::SynchronizeLight>(), nullptr);

  Frame(0);
  // A reference, not a copy, so the checks after the extra frames at the end see the registry as
  // it is by then.
  auto& reg = data->AllUsedSynchronizablePlugins;
  using P = quib::SynchronizablePlugins;
  const std::vector<PlacedCase> cases = {
      {"AddInSynchronizeColor",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeColor>(go);
         // The thresholds run from 11 to 24 through the table, a different one for each
         // placeholder, so an effect that took its settings from the wrong object would show up
         // here.
         EXPECT_EQ(e->bias, 11);
         EXPECT_TRUE(e->shouldChangeParticleMatColor);
         EXPECT_EQ(e->colors, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}}));
         EXPECT_EQ(e->defaultColor, (Color{0.1f, 0.2f, 0.3f, 1}));
         // The targets sit under a sibling of the placeholder's object, so the search starts from
         // the parent. These checks prove that scene references survive the trip from placeholder
         // to effect as the same components, not just as lists of the right length.
         auto* targets = go->transform().parent()->Find("Targets");
         // at(0) throws on an empty list, which GoogleTest reports as a failure, where [0] would
         // be undefined. The template keyword is needed because go has a deduced type inside a
         // generic lambda.
         EXPECT_EQ(e->_ImageList.at(0).Get(), targets->Find("Img")->gameObject().template GetComponent<engine::UiImage>());
         EXPECT_EQ(e->_TextList.at(0).Get(), targets->Find("Txt")->gameObject().template GetComponent<engine::Text>());
         EXPECT_EQ(e->_ParticleSystem.at(0).Get(),
                   targets->Find("Ps")->gameObject().template GetComponent<engine::ParticleSystem>());
         EXPECT_EQ(e->_Lights.at(0).Get(), targets->Find("Lamp")->gameObject().template GetComponent<engine::LightSource>());
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeColors)};
       }},
      {"AddInSynchronizeFlare",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeFlare>(go);
         EXPECT_EQ(e->bias, 12);
         EXPECT_EQ(e->max, 3);
         EXPECT_EQ(e->min, 0.5f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeFlare)};
       }},
      {"AddInSynchronizeGivenGrayscale",
       [](auto* go, P& r) {
         // The effect and the list both go by the GrayscaleToneMode name here; the similarly named
         // UiEffectToneMode has its own effect and list further down.
         auto* e = Only<quib::SynchronizeGrayscaleToneMode>(go);
         EXPECT_EQ(e->bias, 13);
         EXPECT_EQ(e->max, 0.9f);
         EXPECT_EQ(e->min, 0.2f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeGrayscaleToneMode)};
       }},
      {"AddInSynchronizeImageFill",
       [](auto* go, P& r) {
         // The stored effect of this type sits on another object, so exactly one is still expected
         // here even though the list holds two.
         auto* e = Only<quib::SynchronizeImageFill>(go);
         EXPECT_EQ(e->bias, 14);
         EXPECT_EQ(e->max, 0.8f);
         EXPECT_EQ(e->min, 0.3f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeImageFill)};
       }},
      {"AddInSynchronizeLight",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeLight>(go);
         EXPECT_EQ(e->bias, 15);
         EXPECT_EQ(e->max, 2);
         EXPECT_EQ(e->min, 0.4f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeLight)};
       }},
      {"AddInSynchronizeParticle",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeParticle>(go);
         EXPECT_EQ(e->bias, 16);
         EXPECT_EQ(e->max, 4);
         EXPECT_EQ(e->min, 0.6f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeParticle)};
       }},
      {"AddInSynchronizeParticleNoice",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeParticleNoice>(go);
         EXPECT_EQ(e->bias, 17);
         EXPECT_EQ(e->max, 5);
         EXPECT_EQ(e->min, 1);
         // The noise effect has a pair of vectors beside its scalar maximum and minimum, and the
         // two pairs must arrive separately: 5 and 1 for the scalars, (1, 2, 3) and (0.1, 0.2,
         // 0.3) for the vectors.
         EXPECT_EQ(e->_beatNoice, (Vec3{1, 2, 3}));
         EXPECT_EQ(e->_restNoice, (Vec3{0.1f, 0.2f, 0.3f}));
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeParticleNoice)};
       }},
      {"AddInSynchronizeParticleSize",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeParticleSize>(go);
         EXPECT_EQ(e->bias, 18);
         EXPECT_EQ(e->axis, quib::Axis::y);
         EXPECT_EQ(e->max, 2.5f);
         EXPECT_EQ(e->min, 0.7f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeParticleSize)};
       }},
      {"AddInSynchronizePosition",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizePosition>(go);
         EXPECT_EQ(e->bias, 19);
         EXPECT_EQ(e->max, 30);
         // A negative rest value has to come through unchanged, with no clamping at zero.
         EXPECT_EQ(e->min, -5);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizePosition)};
       }},
      {"AddInSynchronizeRotation",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeRotation>(go);
         EXPECT_EQ(e->bias, 20);
         EXPECT_EQ(e->max, 90);
         EXPECT_EQ(e->min, 2);
         // The placeholder's ClockWise switch shows up on the effect under this other name.
         EXPECT_TRUE(e->isInvertRotate);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeRotation)};
       }},
      {"AddInSynchronizeScale",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeScale>(go);
         EXPECT_EQ(e->bias, 21);
         EXPECT_EQ(e->max, (Vec3{1.2f, 1.3f, 1.4f}));
         EXPECT_EQ(e->min, (Vec3{0.9f, 0.9f, 0.9f}));
         // The scale effect spells this member axiss, while the particle size effect has axis;
         // both use the same enum.
         EXPECT_EQ(e->axiss, quib::Axis::z);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeScale)};
       }},
      {"AddInSynchronizeUIGradient",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeUIGradient>(go);
         EXPECT_EQ(e->bias, 22);
         // The five switches are compared as one list, so a failure prints the whole pattern at
         // once. The mix of true and false is what reveals a switch copied into its neighbour's
         // place, such as the second and third.
         EXPECT_EQ((std::vector<bool>{e->IsSynchronizeOffset, e->IsSynchronizeVerticleHorizontalOffset,
                                      e->IsSynchronizeRotation, e->IsSynchronizeTwoColor, e->IsSynchronizeFourColor}),
                   (std::vector<bool>{true, false, true, true, false}));
         EXPECT_EQ(e->maxGradiant, 0.4f);
         EXPECT_EQ(e->minGradiant, 0.1f);
         EXPECT_EQ(e->maxVhOffset, (Vec2{0.2f, 0.3f}));
         EXPECT_EQ(e->minVgOffset, (Vec2{0.01f, 0.02f}));
         // Differs from the BySpeed that an unset placeholder gives, so this cannot pass by
         // leaving the default in place.
         EXPECT_EQ(e->rotatinType, quib::RotationType::Inherent);
         EXPECT_EQ(e->gradiantRotateMax, 45);
         EXPECT_EQ(e->gradiantRotateMin, 5);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeUIGradient)};
       }},
      {"AddInSynchronizeUiEffectToneMode",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeUiEffectToneMode>(go);
         EXPECT_EQ(e->bias, 23);
         EXPECT_EQ(e->max, 0.7f);
         EXPECT_EQ(e->min, 0.25f);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeUiEffectToneMode)};
       }},
      {"AddInSynchronizeVibration",
       [](auto* go, P& r) {
         auto* e = Only<quib::SynchronizeVibration>(go);
         // This placeholder names its threshold "Beat" where the others say "Beats", yet it lands
         // in the same bias member.
         EXPECT_EQ(e->bias, 24);
         EXPECT_EQ(e->max, 6);
         EXPECT_EQ(e->min, 1);
         return std::pair{static_cast<quib::SoundSyncer*>(e), Listed(r._SynchronizeVibration)};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placeholder);
    auto* go = Child(c.placeholder);
    // Must come before the check is called, because each check uses the object without testing it.
    ASSERT_NE(go, nullptr);
    auto [effect, list] = c.check(go, reg);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->_IsAffectedToUserSetting);
    // Joined after what the template stored.
    ASSERT_FALSE(list.empty());
    // New entries go at the end, so the effect just added is the last one whether or not the
    // template had stored others before it.
    EXPECT_EQ(list.back(), effect);
    // Only the image fill list started with an entry, so it ends with two: the stored effect and
    // the placeholder's. Every other list in the table goes from none to one, which also rules out
    // an effect entering twice.
    EXPECT_EQ(list.size(), std::string(c.placeholder) == "AddInSynchronizeImageFill" ? 2u : 1u);
  }
  // The stored entry keeps its place at the front; joining appends and does not rebuild the list.
  EXPECT_EQ(reg._SynchronizeImageFill[0].Get(), stored);
  EXPECT_TRUE(reg._SynchronizeParticleSpwamedSize.empty());  // no placeholder fills it
  EXPECT_TRUE(data->_SynchronizablePlugins._SynchronizeLight.empty());  // the second record is left alone

  // Placeholders act once: later frames add nothing.
  Frames(3, 0);
  EXPECT_EQ(reg._SynchronizeLight.size(), 1u);
  EXPECT_EQ(Child("AddInSynchronizeLight")->GetComponents<quib::SynchronizeLight>().size(), 1u);
}

// Joining needs both the user-adjustable flag and a descriptor reference. Creating and configuring
// the effect needs neither, which is why the effect is checked in each case before the list.
TEST_F(Placeholders, OnlyUserAdjustableEffectsWithATemplateJoinTheRegistry) {
  struct Case {
    const char* name;
    bool adjustable;
    bool withTemplate;
    bool joins;
  };
  const Case cases[] = {
      {"adjustable, with template", true, true, true},
      {"adjustable, no template", true, false, false},
      {"fixed, with template", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* root = Object("Template", true);
    // The descriptor is present in each case, even the one called "no template". That case
    // therefore shows that a placeholder with no reference does not go looking for a descriptor,
    // neither on its own object nor through the static one on show.
    auto* data = Add<quib::TemplateDataD>(root);
    auto* ph = Add<quib::AddInSynchronizeLight>(root);
    // The fields must be set before the frame runs, since that is when the placeholder hands them
    // to its effect.
    ph->Beats = 3;
    ph->beatIntensity = 2;
    ph->_IsAffectedToUserSetting = c.adjustable;
    if (c.withTemplate) ph->_TemplateData = data;
    Frame(0);
    auto* effect = root->GetComponent<quib::SynchronizeLight>();
    ASSERT_NE(effect, nullptr) << "configured whatever the registry";
    EXPECT_EQ(effect->bias, 3);
    EXPECT_EQ(effect->max, 2);
    EXPECT_EQ(effect->_IsAffectedToUserSetting, c.adjustable);
    EXPECT_EQ(data->AllUsedSynchronizablePlugins._SynchronizeLight.size(), c.joins ? 1u : 0u);
    // Each case builds its own root and removes it here, so the next starts with an empty registry
    // and a single placeholder. Nothing may read data or effect after this line.
    engine().DestroyImmediate(root);
  }
}

TEST_F(Placeholders, AnAutoPlaceholderFollowsTheSongsSuggestedThreshold) {
  auto* root = Object("Template", true);
  // The two placeholders add the same effect type, so they sit on separate objects; on one object
  // GetComponent could not tell them apart.
  auto* automatic = Add<quib::AddInSynchronizeLight>(Object("Auto"));
  automatic->Beats = 14;
  automatic->autoBeats = true;
  auto* fixed = Add<quib::AddInSynchronizeLight>(root);
  fixed->Beats = 14;
  // The effects are created while the suggestion is still 0, which counts as none: the automatic
  // one starts from its own 14 instead of dropping to 0.
  Frame(0);
  auto* followed = automatic->gameObject().GetComponent<quib::SynchronizeLight>();
  auto* kept = root->GetComponent<quib::SynchronizeLight>();
  ASSERT_NE(followed, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(followed->bias, 14) << "no suggestion yet";
  // The suggestion is shared static state, and an effect set to follow picks it up on a later
  // frame, not just when it is created. 6.5 replaces 14 on that one, while the other stays at 14.
  quib::AudioSpectrum::suggestedBias = 6.5f;
  Frame(0);
  EXPECT_EQ(followed->bias, 6.5f);
  EXPECT_EQ(kept->bias, 14);
  // Puts the static back so that following effects in later tests do not start from 6.5. The fatal
  // checks all come before the value is set, so a failure among them cannot skip this reset.
  quib::AudioSpectrum::suggestedBias = 0;
}

TEST_F(Placeholders, TwoOfAKindAddTwoEffectsThatJoinInTheOrderTheyRun) {
  auto* root = Object("Template", true);
  auto* data = Add<quib::TemplateDataD>(root);
  // Both placeholders share one object and one descriptor, and differ only in threshold. The
  // values 3 and 5 later tell which effect came from which placeholder.
  for (float beats : {3.0f, 5.0f}) {
    auto* ph = Add<quib::AddInSynchronizeLight>(root);
    ph->Beats = beats;
    ph->_IsAffectedToUserSetting = true;
    ph->_TemplateData = data;
  }
  Frame(0);
  // This vector holds plain pointers, unlike the registry's references, so its first element must
  // not be used once that effect is destroyed below.
  const auto effects = root->GetComponents<quib::SynchronizeLight>();
  ASSERT_EQ(effects.size(), 2u);
  const auto& list = data->AllUsedSynchronizablePlugins._SynchronizeLight;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->bias, 3);
  EXPECT_EQ(list[1]->bias, 5);
  // Independent: the beat slider's change to one leaves the other.
  list[0]->bias = 9;
  // The write above goes through the registry's reference to the effect itself, so this would read
  // 9 if both entries led to the same effect.
  EXPECT_EQ(list[1]->bias, 5);
  // The registry owns nothing: a destroyed effect reads as absent.
  engine().DestroyImmediate(effects[0]);
  EXPECT_EQ(list[0].Get(), nullptr);
  // Only the one component was destroyed, not its object, so the second effect on that object and
  // its entry live on.
  EXPECT_NE(list[1].Get(), nullptr);
}

TEST_F(Placeholders, RotationFromAPlaceholderStandsStillUntilItsFirstBeat) {
  auto* go = Object("Spinner", true);
  auto* ph = Add<quib::AddInSynchronizeRotation>(go);
  ph->Beats = 10;
  ph->beatSpeed = 90;
  ph->speed = 500;  // read by nothing
  ph->ClockWise = true;
  // Twenty frames give any unwanted turning time to build up, so the exact zero below means no
  // rotation at all, not just a small one.
  Frames(20, 0);
  auto* effect = go->GetComponent<quib::SynchronizeRotation>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->defaultPos, 0);
  EXPECT_EQ(go->transform().localEulerAngles.z, 0);
  Beat();
  Frames(3, 20);
  // Checks only the direction and not an amount, so the test does not depend on how far three
  // frames turn the object.
  EXPECT_LT(go->transform().localEulerAngles.z, 0);  // clockwise: the angle falls
}

TEST_F(Placeholders, TheTemplateOnShowIsTheLatestDescriptorAndGoesWithIt) {
  auto* first = Add<quib::TemplateDataD>(Object("First", true));
  // No frame is run anywhere in this test: adding the descriptor is enough to put it on show, and
  // a later one takes over at once.
  EXPECT_EQ(quib::TemplateDataD::instance.Get(), first);
  auto* second = Add<quib::TemplateDataD>(Object("Second", true));
  EXPECT_EQ(quib::TemplateDataD::instance.Get(), second);
  // Destroys the object, and the descriptor goes with it. The first descriptor is still alive at
  // this point, which is what gives the check below its meaning.
  engine().DestroyImmediate(&second->gameObject());
  // Absent, not handed back to the older one.
  EXPECT_EQ(quib::TemplateDataD::instance.Get(), nullptr);
}

}  // namespace
}  // namespace quibtest
