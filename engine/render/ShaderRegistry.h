#pragma once
// Shaders by name. The renderer implements a handful of shader kinds; content
// names them by string, and several names may map to one kind (a bundle's
// "Mobile/Particles/Additive" and our "Particles/Additive" draw alike). An
// unknown name draws as the default shader and is logged once per name.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class ShaderKind {
  Default,               // texture × tint
  ParticleAlphaBlended,  // texture × 2 × "_TintColor" × tint, alpha-blended
  ParticleAdditive,      // texture × 2 × "_TintColor" × tint, added
  ParticleAdditiveSoft,  // texture × tint, screened: target + drawn × (1 − target)
  Grayscale,             // mixes towards grey by "_EffectAmount"
  Light,                 // brightened by the lights' colour × intensity
  WaveFilter,            // full-screen copy displaced by "_waveLength"/"_waveNumber"
};

using LogSink = std::function<void(const std::string&)>;

class ShaderRegistry {
 public:
  // Built-in names: "default", "UI/Default", "Sprites/Default",
  // "Particles/Alpha Blended", "Mobile/Particles/Alpha Blended",
  // "Particles/Additive", "Mobile/Particles/Additive",
  // "Particles/Additive (Soft)", "GrayscaleEffect",
  // "Light", "WaveFilter".
  ShaderRegistry();

  void Register(const std::string& name, ShaderKind kind);
  bool Has(const std::string& name) const { return kinds_.count(name) != 0; }
  std::vector<std::string> Names() const;

  // The kind for a name; an empty name is the default. An unknown name gives
  // Default and writes one line to the log sink the first time it is seen.
  ShaderKind Resolve(const std::string& name) const;

  void SetLogSink(LogSink sink) { log_ = std::move(sink); }

 private:
  std::map<std::string, ShaderKind> kinds_;
  mutable std::set<std::string> reported_;
  LogSink log_;
};

}  // namespace engine
