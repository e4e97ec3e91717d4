/*
 * Picks the place for the watermark and fades it in. `Start` turns the position asked for by the
 * template into a name kept in `text`, activates the place that name selects and fades its canvas
 * group to full alpha. `ChangeWatermark` works through a chain instead: it fades an entry of
 * `allWatermark` out, and the end of that fade calls `ChangeWatermarkPosition`, which consults
 * `text` before it shows anything.
 */
#include "editor/WatermarkLogo.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<WatermarkLogo> WatermarkLogo::instance;

namespace {

constexpr float kFadeSeconds = 1;

// A place without a canvas group throws with the object's name, so the callers can use the
// reference without a check of their own.
engine::CanvasGroup& GroupOf(engine::GameObject& go) {
  auto* group = go.GetComponent<engine::CanvasGroup>();
  if (!group) throw engine::NullReferenceError(go.name + " has no CanvasGroup");
  return *group;
}

}  // namespace

void WatermarkLogo::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "topSide", topSide);
  engine::Field(v, "allWatermark", allWatermark);
  engine::Field(v, "topLeft", topLeft);
  engine::Field(v, "topRight", topRight);
}

void WatermarkLogo::Methods(engine::MethodTable& t) { t.Method("ChangeWatermark", [this] { ChangeWatermark(); }); }

namespace {

// The position's name as stored ("TopRandom", ...); a value outside the names
// reads as a number, which places like "TopRight".
std::string NameOf(WaterMarkPosition p) {
  // The table starts at the value `names.first`, so that is subtracted to get an index: with a
  // first value of 1, the value 2 reads entry 1.
  const engine::EnumNames names = engine::EnumTraits<WaterMarkPosition>::Names();
  const int i = static_cast<int>(p) - names.first;
  return i >= 0 && i < names.count ? names.names[i] : std::to_string(static_cast<int>(p));
}

}  // namespace

// Null stands for every gap on the way: no controller, no usable bundle, no such object in it or
// no descriptor on the root. `Start` then leaves `text` as it was. The bundle is asked whether it
// is unloaded and whether it has the object before `LoadObject` runs.
const TemplateDataD* WatermarkLogo::TemplateOnShow() {
  auto* selection = ExportController::instance.Get();
  if (!selection) return nullptr;
  if (selection->shouldLoadPartileFromBundle) {
    auto& bundle = selection->tempalateBundle;
    if (!bundle || bundle->unloaded() || !bundle->HasObject(selection->prefabName)) return nullptr;
    auto object = bundle->LoadObject(selection->prefabName);
    return object && object->root ? object->root->GetComponent<TemplateDataD>() : nullptr;
  }
  auto* built = selection->selectedLyricsTemplate.Get();
  return built ? built->GetComponent<TemplateDataD>() : nullptr;
}

void WatermarkLogo::Start() {
  try {
    if (const TemplateDataD* data = TemplateOnShow()) text = NameOf(data->_WaterMarkPosition);
  } catch (const std::exception& e) {
    // An unreadable bundle leaves the last corner, as a missing template does.
    PrintLog(std::string("Watermark position not read: ") + e.what());
  }
  // Only two names are tested here. Everything else goes top right, including the text left in
  // place when no template could be read.
  engine::GameObject* place;
  if (text == "TopRandom") {
    // `topSide` needs at least one place, because `at` throws on an empty list.
    place = &*topSide.at(engine::Engine::Get().RandomRange(0, static_cast<int>(topSide.size())));
  } else if (text == "TopLeft") {
    place = &*topLeft;
  } else {
    place = &*topRight;
  }
  place->SetActive(true);
  DoAlphaToOne(*place);
}

void WatermarkLogo::DoAlphaToOne(engine::GameObject& go) { engine::Tweens::FadeGroup(GroupOf(go), 1, kFadeSeconds); }

void WatermarkLogo::DoAlphaTZero(engine::GameObject& go) {
  // The callback runs when the fade ends, a second or more later. It holds a reference it can test
  // instead of a bare `this`, since the component may be gone by then.
  engine::Ref<WatermarkLogo> self(this);
  engine::Tweens::FadeGroup(GroupOf(go), 0, kFadeSeconds).OnComplete([self] {
    if (self) self->ChangeWatermarkPosition();
  });
}

void WatermarkLogo::ChangeWatermarkPosition() {
  // Only a moving watermark would change place here, and no template asks for one.
  if (text != "TopBottomRandom") return;
  auto& next = *allWatermark.at(watermarkIndex == 0 ? 1 : 0);
  next.SetActive(true);
  DoAlphaToOne(next);
}

void WatermarkLogo::ChangeWatermark() {
  PrintLog("Changing watermark position");
  DoAlphaTZero(*allWatermark.at(watermarkIndex));
}

}  // namespace quib
