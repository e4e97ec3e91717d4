/*
 * Moves colours to a drawn beat colour and back to rest. Start collects the particle materials,
 * OnBeat draws a target and restarts the one routine that applies it, and OnUpdate eases towards
 * `defaultColor` while Resting() holds. Both directions branch on `shouldChangeParticleMatColor`.
 * Particle materials are reached only through what Start stored, whereas single-mode images, texts
 * and lights are looked up again on use. Each path through the routine has to end by clearing
 * `m_IsBeat`, since that lets the easing resume.
 */
#include "beat/SynchronizeColor.h"

#include "engine/fx/ParticleSystemRenderer.h"

namespace quib {
void SynchronizeColor::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "shouldChangeParticleMatColor", shouldChangeParticleMatColor);
  engine::Field(v, "colors", colors);
  engine::Field(v, "defaultColor", defaultColor);
  engine::Field(v, "num", num);
  engine::Field(v, "img", img);
  engine::Field(v, "txt", txt);
  engine::Field(v, "particle", particle);
  engine::Field(v, "light", light);
  engine::Field(v, "_ImageList", _ImageList);
  engine::Field(v, "_TextList", _TextList);
  engine::Field(v, "_ParticleSystem", _ParticleSystem);
  engine::Field(v, "_Lights", _Lights);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

void SynchronizeColor::Start() {
  // The order image, text, particle, light decides which component wins when several are present.
  // EaseSingle and MoveToColor repeat it, so the three must change together.
  if (auto* i = GetComponent<engine::UiImage>()) {
    img = i;
  } else if (auto* t = GetComponent<engine::Text>()) {
    txt = t;
  } else if (auto* p = GetComponent<engine::ParticleSystem>()) {
    particle = p;
    auto* renderer = GetComponent<engine::ParticleSystemRenderer>();
    mat = renderer ? renderer->material : nullptr;
  } else if (auto* l = GetComponent<engine::LightSource>()) {
    light = l;
  }
  // In single mode `_MaterialList` stays empty, so MaterialCount() is 0 and switching to list mode
  // after Start drives no materials.
  if (!shouldChangeParticleMatColor) return;
  // One entry per listed system, absent ones too, so indexes stay paired.
  for (auto& system : _ParticleSystem) {
    auto* p = system.Get();
    auto* renderer = p ? p->gameObject().GetComponent<engine::ParticleSystemRenderer>() : nullptr;
    _MaterialList.push_back(renderer ? renderer->material : nullptr);
  }
}

engine::Color SynchronizeColor::GetColor() {
  if (colors.empty()) return engine::Color::White();
  // The indexing relies on the draw leaving out its upper bound: with 3 colours the call is (0, 3)
  // and the usable indexes are 0 to 2.
  num = engine::Engine::Get().RandomRange(0, static_cast<int>(colors.size()));
  return colors[static_cast<size_t>(num)];
}

void SynchronizeColor::OnUpdate() {
  SoundSyncer::OnUpdate();
  if (!Resting()) return;
  const float t = RestFactor();
  if (shouldChangeParticleMatColor) EaseLists(t);
  else EaseSingle(t);
}

void SynchronizeColor::EaseSingle(float t) {
  if (auto* i = GetComponent<engine::UiImage>()) {
    // Starts from the present colour, so each update closes a share of the remaining gap: with t
    // at 0.25 and a default of 0, a channel at 1 goes to 0.75, then 0.5625.
    i->color = Lerp(i->color, defaultColor, t);
  } else if (auto* x = GetComponent<engine::Text>()) {
    x->color = Lerp(x->color, defaultColor, t);
  } else if (GetComponent<engine::ParticleSystem>()) {
    if (mat) mat->SetColor(kTint, Lerp(mat->GetColor(kTint), defaultColor, t));
  } else if (auto* l = GetComponent<engine::LightSource>()) {
    l->color = Lerp(l->color, defaultColor, t);
  }
}

void SynchronizeColor::EaseLists(float t) {
  // Absent entries are skipped, so one destroyed object does not stop the rest.
  for (auto& r : _ImageList)
    if (auto* i = r.Get()) i->color = Lerp(i->color, defaultColor, t);
  for (auto& r : _TextList)
    if (auto* x = r.Get()) x->color = Lerp(x->color, defaultColor, t);
  for (size_t i = 0; i < MaterialCount(); ++i)
    if (auto& m = _MaterialList[i]) m->SetColor(kTint, Lerp(m->GetColor(kTint), defaultColor, t));
  for (auto& r : _Lights)
    if (auto* l = r.Get()) l->color = Lerp(l->color, defaultColor, t);
}

void SynchronizeColor::OnBeat() {
  SoundSyncer::OnBeat();
  const engine::Color target = GetColor();
  Restart(routine_, "MoveToColor", MoveToColor(target));
}

// The callbacks hold a raw pointer and report success without a check, so the caller must keep the
// material alive until this routine ends.
engine::Routine SynchronizeColor::TintTo(engine::Material* material, engine::Color target, bool endsBeat) {
  return Approach(
      target,
      [material](engine::Color& c) {
        c = material->GetColor(kTint);
        return true;
      },
      [material](engine::Color c) {
        material->SetColor(kTint, c);
        return true;
      },
      endsBeat);
}

engine::Routine SynchronizeColor::MoveToColor(engine::Color target) {
  if (shouldChangeParticleMatColor) {
    co_await ListColors(target);
    co_return;
  }
  if (GetComponent<engine::UiImage>() || GetComponent<engine::Text>()) {
    // Image before text, as the set-up chose; looked up at every step.
    auto graphic = [this]() -> engine::Graphic* {
      if (auto* i = GetComponent<engine::UiImage>()) return i;
      return GetComponent<engine::Text>();
    };
    co_await Approach(
        target,
        [graphic](engine::Color& c) {
          auto* g = graphic();
          if (g) c = g->color;
          return g != nullptr;
        },
        [graphic](engine::Color c) {
          auto* g = graphic();
          if (g) g->color = c;
          return g != nullptr;
        });
  } else if (GetComponent<engine::ParticleSystem>()) {
    // The material stays alive with the routine even if the renderer drops it.
    engine::MaterialPtr material = mat;
    // Approach ends the beat in the first case; with no material nothing runs, so the flag is
    // cleared by hand.
    if (material) co_await TintTo(material.get(), target, true);
    else m_IsBeat = false;
  } else {
    // A light jumps to the target without a ramp. An object with none of the four components also
    // lands here, and its beat still ends.
    if (auto* l = GetComponent<engine::LightSource>()) l->color = target;
    m_IsBeat = false;
  }
}

engine::Routine SynchronizeColor::ListColors(engine::Color target) {
  for (auto& r : _ImageList)
    if (auto* i = r.Get()) i->color = target;
  for (auto& r : _TextList)
    if (auto* x = r.Get()) x->color = target;
  // One material after another, each from its own present colour.
  for (size_t i = 0; i < MaterialCount(); ++i) {
    // The copied pointer keeps this material alive across the wait, even if the list changes
    // meanwhile.
    engine::MaterialPtr material = _MaterialList[i];
    // Passing true here would end the beat after the first material, and EaseLists would pull
    // colours back while later ones were still moving.
    if (material) co_await TintTo(material.get(), target, false);
  }
  // Lights change only after the last material has arrived, while images and texts jumped at the
  // start.
  for (auto& r : _Lights)
    if (auto* l = r.Get()) l->color = target;
  m_IsBeat = false;
}

}  // namespace quib
