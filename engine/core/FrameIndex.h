#pragma once
// The components that take part in the frame, by the part they take, in
// hierarchy order (persistent roots first), and the active objects in the
// same order for the render walk. The engine rebuilds it only when the tree
// changes (objects placed, moved, reordered, destroyed, activated or
// deactivated, components added or removed), so a steady scene costs one pass
// over flat arrays and no cast per component.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

// What a component takes part in beyond its own Update/LateUpdate
// (Component::WantsUpdate); a type names its parts in Component::FrameParts.
enum class FramePart : uint8_t {
  Update,       // Update and LateUpdate
  Animate,      // animators
  Particles,    // particle systems
  Light,        // lights the render system hands the renderer
  Sound,        // audio sources the audio system advances
  Camera,       // cameras
  Layout,       // components that place rectangles before drawing
  Canvas,       // canvases (the render walk enters and maps them)
  CanvasGroup,  // alpha groups
  Clip,         // masks and scroll views clipping their subtree
  Draw,         // drawables
  Count,
};
using FrameParts = uint32_t;
constexpr FrameParts PartBit(FramePart p) { return 1u << static_cast<unsigned>(p); }

struct FrameIndex {
  struct Member {
    Component* component;
    ObjectId id;
  };
  // An active object; `end` is one past its subtree, so a walk skips a branch
  // by jumping there. Its canvas, group and drawable components (in component
  // order) are members[first, last) of `drawn`.
  struct Node {
    GameObject* object;
    ObjectId id;
    uint32_t end;
    uint32_t first, last;
  };
  struct Drawn {
    Component* component;
    ObjectId id;
    FrameParts parts;
  };

  std::vector<Member> byPart[static_cast<size_t>(FramePart::Count)];
  std::vector<Node> nodes;
  std::vector<Drawn> drawn;

  const std::vector<Member>& Of(FramePart p) const { return byPart[static_cast<size_t>(p)]; }
  void Clear();
};

}  // namespace engine
