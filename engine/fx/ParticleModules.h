#pragma once
// The settings of a particle system, grouped as modules. Field names follow
// the usual particle-system vocabulary so scene files and effects address
// them as "main.simulationSpeed", "noise.strengthX.constant",
// "sizeOverLifetime.xMultiplier".

#include <vector>

#include "engine/core/Fields.h"
#include "engine/fx/MinMaxCurve.h"

namespace engine {

enum class SimulationSpace { Local, World };
template <>
struct EnumTraits<SimulationSpace> {
  static EnumNames Names() {
    static const char* const names[] = {"Local", "World"};
    return {names, 2};
  }
};

struct MainModule {
  float duration = 5;  // one emission cycle, seconds
  bool looping = true;
  bool playOnAwake = true;
  MinMaxCurve startLifetime{5};
  MinMaxCurve startSpeed{5};
  MinMaxCurve startSize{1};
  MinMaxCurve startRotation{0};  // degrees
  Color startColor = Color::White();
  float gravityModifier = 0;  // times 9.81 units/s² towards -y
  // Multiplies the system's clock. Negative runs it backwards: particles age
  // backwards and retrace their paths, those whose age falls below zero
  // disappear, and nothing is emitted. Zero freezes the system.
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int32_t maxParticles = 1000;

  void Fields(FieldVisitor& v) {
    Field(v, "duration", duration);
    Field(v, "looping", looping);
    Field(v, "playOnAwake", playOnAwake);
    Field(v, "startLifetime", startLifetime);
    Field(v, "startSpeed", startSpeed);
    Field(v, "startSize", startSize);
    Field(v, "startRotation", startRotation);
    Field(v, "startColor", startColor);
    Field(v, "gravityModifier", gravityModifier);
    Field(v, "simulationSpeed", simulationSpeed);
    Field(v, "useUnscaledTime", useUnscaledTime);
    Field(v, "simulationSpace", simulationSpace);
    Field(v, "maxParticles", maxParticles);
  }
};

struct Burst {
  float time = 0;  // seconds into the cycle
  int32_t count = 30;
  int32_t cycleCount = 1;
  float repeatInterval = 0.01f;

  void Fields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "count", count);
    Field(v, "cycleCount", cycleCount);
    Field(v, "repeatInterval", repeatInterval);
  }
};

struct EmissionModule {
  bool enabled = true;
  MinMaxCurve rateOverTime{10};  // particles per second; a curve reads over the cycle
  std::vector<Burst> bursts;

  void Fields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "rateOverTime", rateOverTime);
    Field(v, "bursts", bursts);
  }
};

// Cone and box emit along local +y (up on screen); sphere and circle emit
// outwards from the centre. Circle lies in the x-y plane.
enum class ShapeType { Sphere, Circle, Cone, Box };
template <>
struct EnumTraits<ShapeType> {
  static EnumNames Names() {
    static const char* const names[] = {"Sphere", "Circle", "Cone", "Box"};
    return {names, 4};
  }
};

struct ShapeModule {
  bool enabled = true;
  ShapeType shapeType = ShapeType::Cone;
  float radius = 1;
  float angle = 25;  // cone half-angle, degrees
  Vec3 scale = Vec3::One();  // box size

  void Fields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "shapeType", shapeType);
    Field(v, "radius", radius);
    Field(v, "angle", angle);
    Field(v, "scale", scale);
  }
};

// Smooth turbulence added to the particles' motion. Strengths are in units
// per second; with separateAxes each axis has its own strength.
struct NoiseModule {
  bool enabled = false;
  bool separateAxes = false;
  MinMaxCurve strength{1};
  MinMaxCurve strengthX{1};
  MinMaxCurve strengthY{1};
  MinMaxCurve strengthZ{1};
  float frequency = 0.5f;    // noise cells per unit
  float scrollSpeed = 0;     // how fast the field itself changes, per second

  void Fields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "separateAxes", separateAxes);
    Field(v, "strength", strength);
    Field(v, "strengthX", strengthX);
    Field(v, "strengthY", strengthY);
    Field(v, "strengthZ", strengthZ);
    Field(v, "frequency", frequency);
    Field(v, "scrollSpeed", scrollSpeed);
  }
  Vec3 Strength(float life) const {
    if (!separateAxes) {
      const float s = strength.Evaluate(life);
      return {s, s, s};
    }
    return {strengthX.Evaluate(life), strengthY.Evaluate(life), strengthZ.Evaluate(life)};
  }
};

// Particles are drawn square: the drawn size is startSize × size(life) ×
// xMultiplier, or with separateAxes × sqrt(xMultiplier × yMultiplier) (the
// area of the x-by-y rectangle; z has no extent on screen).
struct SizeOverLifetimeModule {
  bool enabled = false;
  bool separateAxes = false;
  MinMaxCurve size{1};
  float xMultiplier = 1;
  float yMultiplier = 1;
  float zMultiplier = 1;

  void Fields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "separateAxes", separateAxes);
    Field(v, "size", size);
    Field(v, "xMultiplier", xMultiplier);
    Field(v, "yMultiplier", yMultiplier);
    Field(v, "zMultiplier", zMultiplier);
  }
  float Factor(float life) const;
};

struct ColorKey {
  float time = 0;
  Color color = Color::White();
  void Fields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "color", color);
  }
};

// Multiplies the start colour over the particle's life; keys by time 0..1,
// linear between them.
struct ColorOverLifetimeModule {
  bool enabled = false;
  std::vector<ColorKey> color;

  void Fields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "color", color);
  }
  Color Evaluate(float life) const;
};

}  // namespace engine
