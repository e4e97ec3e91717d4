/*
 * Lets a test drive a real engine and then compare one ordered list of the calls its components
 * received. Recorder appends a line to the shared Calls() list from each lifecycle method and each
 * callable method, prefixed with its label. EngineTest registers the component types and empties
 * that list before it builds the engine, so every test starts with no calls. Thrower supplies an
 * Update that fails.
 */
#pragma once
// A recording component and an engine fixture for the core tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace engine::test {

// Inline with a local static, so all test files linked together share one list.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
  QUIB_COMPONENT(Recorder)
 public:
  std::string label = "r";
  Ref<GameObject> other;
  Ref<Recorder> peer;
  int32_t count = 0;
  bool destroySelfInAwake = false;
  void Fields(FieldVisitor& v) override {
    Field(v, "label", label);
    Field(v, "other", other);
    Field(v, "peer", peer);
    Field(v, "count", count);
    Field(v, "destroySelfInAwake", destroySelfInAwake);
  }
  void Methods(MethodTable& t) override {
    // The three registrations differ in reach: Ping is open to host messages, while Tick and
    // Select are called by name from inside, Select with an int.
    t.Host("Ping", [this](const std::string& s) { Calls().push_back(label + ".Ping(" + s + ")"); });
    t.Method("Tick", [this] { Calls().push_back(label + ".Tick"); });
    t.MethodInt("Select", [this](int i) { Calls().push_back(label + ".Select(" + std::to_string(i) + ")"); });
  }
  void Awake() override {
    Calls().push_back(label + ".Awake");
    // Comes last because it destroys the object this method is running on.
    if (destroySelfInAwake) Engine::Get().DestroyImmediate(&gameObject());
  }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

class Thrower : public Component {
  QUIB_COMPONENT(Thrower)
 public:
  void Update() override { throw NullReferenceError("boom"); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    TypeRegistry::RegisterComponent<Recorder>();
    TypeRegistry::RegisterComponent<Thrower>();
    Calls().clear();
    Log::SetStderr(false);
    AssetDb::SetRoot(std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/core");
    AssetDb::Clear();
    EngineSettings s;
    // Tests load these by index: 0 is a, 1 is b.
    s.scenes = {"a.scene.json", "b.scene.json"};
    engine = std::make_unique<Engine>(s);
  }
  void TearDown() override {
    engine.reset();
    Log::SetStderr(true);
  }
  Recorder* Make(const std::string& name, Transform* parent = nullptr) {
    auto tree = std::make_unique<GameObject>(name);
    auto* r = tree->AddComponent<Recorder>();
    // Set before Place, which already runs Awake and would otherwise log the default label "r".
    r->label = name;
    engine->Place(std::move(tree), parent);
    return r;
  }
  std::unique_ptr<Engine> engine;
  LogCapture log;
};

}  // namespace engine::test
