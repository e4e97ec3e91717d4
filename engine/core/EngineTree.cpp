/*
 * Builds, moves, wakes and ends object trees, and steps their components. Place links a new tree
 * to a scene before Activate calls Awake and OnEnable; Start waits for StartPending, and updates
 * wait for Start. Changes of shape bump structureEpoch_, which makes Index() rebuild the flat
 * lists that ForEachIn walks. Destroy marks and queues, and FlushDestroyed later ends what was
 * queued. Component code may destroy objects during these calls, so several steps hold ids and
 * look them up again.
 */
#include "engine/core/Engine.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {

// Edits of the object tree, the lifecycle calls they cause, the per-frame
// steps over the tree, and destruction.

GameObject* Engine::Place(std::unique_ptr<GameObject> tree, Transform* parent) {
  NoteStructureChange();
  GameObject* raw = tree.get();
  Scene* scene = parent ? parent->gameObject().scene() : active_.get();
  if (!scene) scene = active_.get();
  raw->Walk([](GameObject& g) { g.inert_ = false; });
  // Must come before Activate, which passes over objects that have no scene.
  SetScene(*raw, scene);
  if (parent) {
    raw->parent_ = &parent->gameObject();
    parent->gameObject().children_.push_back(std::move(tree));
  } else {
    scene->AddRoot(std::move(tree));
  }
  Activate(*raw);
  return raw;
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent, bool rect) {
  return Place(std::make_unique<GameObject>(name, rect), parent);
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  auto copy = CopyTree(original);
  if (worldPositionStays && parent) {
    // Keep the original's world placement under the new parent.
    GameObject* placed = Place(std::move(copy), nullptr);
    // Awake and OnEnable have already run by now, while the copy was still a root of the active
    // scene.
    placed->transform().SetParent(parent, true);
    return placed;
  }
  return Place(std::move(copy), parent);
}

void Engine::Destroy(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->inert_ && !g->scene_) return;  // asset trees are not destroyed by scenes
    // The mark takes effect at once, so Find no longer returns the object, though it exists until
    // the queue is flushed. Its children are marked later, in TearDown.
    g->destroying_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    // A transform can't be destroyed apart from its object.
    if (dynamic_cast<Transform*>(c)) return;
    c->destroying_ = true;
  }
  destroyQueue_.push_back(o->Id());
}

void Engine::DestroyImmediate(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(g);
  else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
}

void Engine::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  GameObject* root = o;
  while (root->parent_) root = root->parent_;
  // Persistence applies to whole root trees: asking it for a child keeps its root and all siblings
  // too.
  root->Walk([](GameObject& g) { g.persistent_ = true; });
  if (root->scene_ == persistent_.get()) return;
  NoteStructureChange();
  if (root->scene_ == active_.get()) {
    auto owned = active_->TakeRoot(root);
    SetScene(*root, persistent_.get());
    persistent_->AddRoot(std::move(owned));
  }
}


void Engine::Reparent(GameObject& child, GameObject* newParent) {
  if (newParent == child.parent_) return;
  NoteStructureChange();
  // Checked before Detach, so a refused move leaves the tree as it was. The climb starts at the
  // new parent itself: moving A under C in A/B/C visits C, B, then A, and throws.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == &child) throw ArgumentError("cannot make an object a child of its own descendant");
  auto owned = Detach(&child);
  if (newParent) {
    child.parent_ = newParent;
    SetScene(child, newParent->scene_);
    newParent->children_.push_back(std::move(owned));
  } else {
    // An object without a scene becomes a root of the active one.
    Scene* s = child.scene_ ? child.scene_ : active_.get();
    s->AddRoot(std::move(owned));
  }
}

// Hands ownership of the subtree to the caller, who must link it again or let it end. The result
// is null if neither a parent nor a scene held the object.
std::unique_ptr<GameObject> Engine::Detach(GameObject* o) {
  NoteStructureChange();
  std::unique_ptr<GameObject> owned;
  if (o->parent_) {
    auto& list = o->parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == o) {
        owned = std::move(*it);
        list.erase(it);
        break;
      }
    o->parent_ = nullptr;
  } else if (o->scene_) {
    owned = o->scene_->TakeRoot(o);
  }
  return owned;
}

// --- lifecycle ---

void Engine::LogFailure(const Component* c, const char* call, const std::exception_ptr& e) {
  FailureInfo info = Describe(e);
  std::string who = c ? c->DebugName() : std::string("<engine>");
  Log::Write(who + " " + call + ": " + info.Description());
}

void Engine::Activate(GameObject& root) {
  // Ids, not pointers: an Awake may destroy its own object at once (the
  // singleton rule), and the walk must not touch it afterwards.
  std::vector<ObjectId> objects;
  root.Walk([&](GameObject& g) { objects.push_back(g.Id()); });
  for (ObjectId oid : objects) {
    auto* g = dynamic_cast<GameObject*>(objectdb::Find(oid));
    if (!g || g->destroying_ || !g->activeInHierarchy() || !g->scene_) continue;
    std::vector<ObjectId> comps;
    for (auto& c : g->components_) comps.push_back(c->Id());
    for (ObjectId cid : comps) {
      auto* c = dynamic_cast<Component*>(objectdb::Find(cid));
      if (!c || c->destroying_) continue;
      // Awake runs once per component, even a disabled one. The id is queued for Start before the
      // call, so components that this Awake places queue up behind it.
      if (!c->awoken_) {
        c->awoken_ = true;
        pendingStart_.push_back(cid);
        Guard(c, "Awake", [&] { c->Awake(); });
      }
      // Awake may have destroyed the component or deactivated its object, so the old pointer can't
      // be used unchecked.
      c = dynamic_cast<Component*>(objectdb::Find(cid));
      if (!c || c->destroying_ || !c->owner_->activeInHierarchy()) continue;
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
      }
    }
  }
}

void Engine::Deactivate(GameObject& root) {
  std::vector<Component*> comps;
  root.Walk([&](GameObject& g) {
    for (auto& c : g.components_) comps.push_back(c.get());
  });
  // The enabledCalled_ flag pairs each OnDisable with an earlier OnEnable. awoken_ and started_
  // stay set, so waking the tree again brings OnEnable but no second Awake or Start.
  for (auto* c : comps) {
    StopRoutines(c, nullptr);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
}

void FrameIndex::Clear() {
  for (auto& list : byPart) list.clear();
  nodes.clear();
  drawn.clear();
}

namespace {

constexpr FrameParts kDrawnParts =
    PartBit(FramePart::Canvas) | PartBit(FramePart::CanvasGroup) | PartBit(FramePart::Clip) | PartBit(FramePart::Draw);

// Active objects in hierarchy order; inactive branches are skipped whole.
// Under a root being destroyed nothing takes per-frame steps.
void IndexTree(GameObject& g, FrameIndex& index, bool steps) {
  // A position, not a reference, because the recursion below grows the vector. A root with two
  // childless children gets nodes 0, 1 and 2: the root's end is 3 and the first child's is 2, so
  // jumping to a node's end skips its whole branch.
  const auto node = static_cast<uint32_t>(index.nodes.size());
  index.nodes.push_back({&g, g.Id(), 0, static_cast<uint32_t>(index.drawn.size()), 0});
  for (auto& owned : g.components()) {
    Component* c = owned.get();
    if (steps && c->WantsUpdate()) index.byPart[static_cast<size_t>(FramePart::Update)].push_back({c, c->Id()});
    const FrameParts parts = c->Parts();
    if (!parts) continue;
    for (size_t p = 1; p < static_cast<size_t>(FramePart::Count); ++p)
      if (parts & (1u << p)) index.byPart[p].push_back({c, c->Id()});
    if (parts & kDrawnParts) index.drawn.push_back({c, c->Id(), parts});
  }
  // Taken before the children add theirs, so the range covers just this object's own drawn
  // components.
  index.nodes[node].last = static_cast<uint32_t>(index.drawn.size());
  for (auto& ch : g.children())
    if (ch->activeSelf()) IndexTree(*ch, index, steps);
  index.nodes[node].end = static_cast<uint32_t>(index.nodes.size());
}

}  // namespace

void Engine::RebuildIndex() {
  index_.Clear();
  for (auto* s : {persistent_.get(), active_.get()})
    for (auto& r : s->roots_)
      if (r->active_) IndexTree(*r, index_, !r->destroying_);
  indexEpoch_ = structureEpoch_;
}

const FrameIndex& Engine::Index() {
  // A rebuild would clear the lists that a walk is still reading, so during one the old index is
  // returned and the epochs stay unequal until a later call.
  if (indexEpoch_ != structureEpoch_ && walking_ == 0) RebuildIndex();
  return index_;
}

// Start goes to components awoken since the last frame (in the order they
// woke); one still disabled or inactive waits in the list for its turn.
void Engine::StartPending() {
  // Components awoken by a Start below go into the emptied list and get theirs in the next pass.
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (ObjectId id : pending) {
    auto* c = dynamic_cast<Component*>(objectdb::Find(id));
    if (!c || c->started_ || c->destroying_) continue;
    if (!c->enabled_ || !c->owner_->activeInHierarchy() || !c->owner_->scene_) {
      pendingStart_.push_back(id);
      continue;
    }
    // Set before the call, so a Start that throws isn't repeated and the component still gets its
    // updates.
    c->started_ = true;
    Guard(c, "Start", [&] { c->Start(); });
  }
}

void Engine::RunUpdates(bool late) {
  ForEachIn(FramePart::Update, [this, late](Component* c) {
    // A component can be awake and indexed before its Start has run; it gets no updates until
    // then.
    if (!c->started_) return;
    if (late) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    else Guard(c, "Update", [&] { c->Update(); });
  });
}

// --- destruction ---

void Engine::FlushDestroyed() {
  // Objects queued by an OnDestroy wait for the next flush. An id queued twice, or one whose
  // parent went first, finds nothing and is skipped.
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (ObjectId id : queue) {
    Object* o = objectdb::Find(id);
    if (!o) continue;
    if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(g);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
  }
}

// Runs the ending calls but frees nothing; DestroyNow does that afterwards. The whole tree is
// marked first, then its routines and timed calls end, and each due OnDisable comes before the
// first OnDestroy, so components can still reach one another.
void Engine::TearDown(GameObject& o) {
  std::vector<Component*> comps;
  o.Walk([&](GameObject& g) {
    g.destroying_ = true;
    for (auto& c : g.components_) comps.push_back(c.get());
  });
  // One pass over the routines and timed calls for the whole tree, not one
  // per component: tearing down a large scene stays linear.
  std::unordered_set<const Component*> dying(comps.begin(), comps.end());
  std::unordered_set<ObjectId> dyingIds;
  for (auto* c : comps) {
    c->destroying_ = true;
    dyingIds.insert(c->Id());
  }
  for (auto& r : routines_)
    if (!r->stopped && dying.count(r->owner)) StopRoutine(r);
  std::erase_if(timedCalls_, [&](const TimedCall& t) { return dyingIds.count(t.owner) > 0; });
  for (auto* c : comps) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  for (auto* c : comps)
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
}

void Engine::DestroyNow(GameObject* o) {
  if (!o) return;
  // Tells walks under way to look their members up by id before touching them.
  ++destroyEpoch_;
  ObjectId id = o->Id();
  // An inert tree outside any scene gets no lifecycle calls; it is just freed.
  if (!o->inert_ || o->scene_) TearDown(*o);
  if (!objectdb::Find(id)) return;  // an OnDestroy destroyed it already
  auto owned = Detach(o);
  owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
  if (!c || dynamic_cast<Transform*>(c)) return;
  ++destroyEpoch_;
  NoteStructureChange();
  c->destroying_ = true;
  StopRoutines(c, nullptr);
  std::erase_if(timedCalls_, [&](const TimedCall& t) { return t.owner == c->Id(); });
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
  }
  // A component that never woke, say on an inactive object, gets no OnDestroy.
  if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  GameObject* g = c->owner_;
  if (!g) return;
  auto& list = g->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // Erasing the owning pointer ends the component, so `c` must not be used after this.
      list.erase(it);
      break;
    }
}

void Engine::SetScene(GameObject& o, Scene* s) {
  o.Walk([&](GameObject& g) { g.scene_ = s; });
}

}  // namespace engine
