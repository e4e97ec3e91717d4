// Scene, prefab and record files as outside input: paths that try to leave
// their folder, trees that name themselves, hostile nesting, members of the
// wrong kind. Each must load what it can and say what was wrong.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "engine/core/SceneFile.h"

namespace engine::test {
namespace fs = std::filesystem;

// Its one field is a reference to another prefab, stored under the key "prefab" that Prefab()
// below writes. Through it a prefab file can name a second prefab, or itself.
class Spawner : public Component {
  QUIB_COMPONENT(Spawner)
 public:
  AssetPtr<PrefabAsset> prefab;
  void Fields(FieldVisitor& v) override { Field(v, "prefab", prefab); }
};

// Each test gets an empty tree of its own. The asset root is base_/scenes, one level below base_,
// so a file written straight into base_ lies outside the root yet is still removed by TearDown.
class SceneInput : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::RegisterComponent<Spawner>();
    // The process id keeps test processes that run side by side out of each other's folders.
    base_ = fs::temp_directory_path() / ("quib-scene-input-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(root() / "t");
    AssetDb::SetRoot(root().string());
    // AssetDb is used through static calls, so its state can outlast a fixture. Clearing here and
    // in TearDown keeps tests that reuse a relative path apart.
    AssetDb::Clear();
  }
  void TearDown() override {
    AssetDb::Clear();
    fs::remove_all(base_);
    EngineTest::TearDown();
  }
  fs::path root() const { return base_ / "scenes"; }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Prefab("A", "b.prefab.json") gives {"name": "A", "components": [{"type": "Spawner", "prefab":
  // {"asset": "b.prefab.json"}}]}. Nothing is escaped, so neither argument may hold a quote or a
  // backslash.
  static std::string Prefab(const std::string& name, const std::string& points) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Spawner", "prefab": {"asset": ")" + points +
           R"("}}]})";
  }
  // Turns the outcome of a load into text: the exception's message, or "" when nothing was thrown.
  // The loaded prefab is dropped at once, since callers only compare the message.
  std::string ErrorOf(const std::string& path) {
    try {
      AssetDb::Load<PrefabAsset>(path);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  fs::path base_;
};

TEST_F(SceneInput, AssetPathsResolveInsideTheirRoot) {
  const std::string tree = R"({"name": "ok"})";
  Write(root() / "t/a..b.prefab.json", tree);
  Write(root() / "t/in.prefab.json", tree);
  Write(base_ / "outside.prefab.json", tree);
  fs::create_symlink(base_ / "outside.prefab.json", root() / "t/link-out.prefab.json");
  // A folder link that climbs out of the root: "up/outside.prefab.json" holds no "..", so a check
  // on the path's text alone would let it through. Only following the links shows where it ends.
  fs::create_symlink(base_, root() / "up");
  fs::create_symlink(root() / "t/in.prefab.json", root() / "link-in.prefab.json");
  struct Case {
    std::string path;
    const char* error;  // start of the refusal; empty when it loads
  } cases[] = {
      {"t/a..b.prefab.json", ""},  // dots inside a name are not a segment
      {"t/in.prefab.json", ""},
      {"./t/in.prefab.json", ""},
      {"link-in.prefab.json", ""},  // a link that stays inside
      {(base_ / "outside.prefab.json").string(), "asset path '/"},
      {"../outside.prefab.json", "asset path '../outside.prefab.json' leaves its folder"},
      {"t/../../outside.prefab.json", "asset path 't/../../outside.prefab.json' leaves its folder"},
      {"t/link-out.prefab.json", "asset path 't/link-out.prefab.json' leads outside its folder"},
      {"up/outside.prefab.json", "asset path 'up/outside.prefab.json' leads outside its folder"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.path);
    // rfind with position 0 can match only at the start, so this is a prefix test. The absolute
    // case lists just the opening of its message because the temporary folder differs between
    // machines; the check after the loop looks for its reason.
    if (*c.error) EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.path << " -> " << error;
    else EXPECT_EQ(error, "") << c.path;
  }
  EXPECT_NE(ErrorOf((base_ / "outside.prefab.json").string()).find("is absolute"), std::string::npos);
}

TEST_F(SceneInput, PrefabsThatNameEachOtherReportTheCycle) {
  Write(root() / "a.prefab.json", Prefab("A", "b.prefab.json"));
  Write(root() / "b.prefab.json", Prefab("B", "a.prefab.json"));
  Write(root() / "self.prefab.json", Prefab("S", "self.prefab.json"));
  LogCapture problems(LogCapture::Kind::Problems);

  // Loading A loads B through the Spawner's field, and B then asks for A, which is still being
  // loaded. Only that last reference stays empty: A keeps its link to B, and the problem log
  // spells out the whole chain.
  auto a = AssetDb::Load<PrefabAsset>("a.prefab.json");
  auto b = a->root->GetComponent<Spawner>()->prefab;
  ASSERT_TRUE(b);  // B loads; its way back to A is the broken link
  EXPECT_FALSE(b->root->GetComponent<Spawner>()->prefab);
  EXPECT_TRUE(problems.Contains("cycle: a.prefab.json -> b.prefab.json -> a.prefab.json")) << problems.Lines().size();

  auto self = AssetDb::Load<PrefabAsset>("self.prefab.json");
  EXPECT_FALSE(self->root->GetComponent<Spawner>()->prefab);
  EXPECT_TRUE(problems.Contains("cycle: self.prefab.json -> self.prefab.json"));
}

TEST_F(SceneInput, DeepNestingIsRefusedWithAClearError) {
  // Far deeper than any tree a template has; it used to overflow the stack.
  std::string deep;
  // Each level opens an object and an array, so the text nests 40000 brackets deep around the
  // innermost {}. The loader has to answer with an EngineError that names the file.
  const int levels = 20000;
  for (int i = 0; i < levels; ++i) deep += R"({"name": "n", "children": [)";
  deep += "{}";
  for (int i = 0; i < levels; ++i) deep += "]}";
  Write(root() / "deep.scene.json", R"({"objects": [)" + deep + "]}");
  try {
    LoadSceneFile((root() / "deep.scene.json").string());
    FAIL() << "loaded";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("deep.scene.json: objects nest deeper than"), std::string::npos) << e.what();
  }

  std::string fine;
  // The limit must leave room for real trees: 100 levels still load. They form one chain under a
  // single object, hence one root.
  for (int i = 0; i < 100; ++i) fine += R"({"name": "n", "children": [)";
  fine += "{}";
  for (int i = 0; i < 100; ++i) fine += "]}";
  EXPECT_EQ(BuildSceneDocument(Json::parse(R"({"objects": [)" + fine + "]}"), "fine").roots.size(), 1u);
}

TEST_F(SceneInput, WronglyTypedNameOrTypeWarnsAndGoesOn) {
  struct Case {
    const char* object;  // one object of a scene
    const char* warning;
    const char* name;  // what the object is called after loading
    int components;    // besides the transform
  } cases[] = {
      {R"({"name": 7, "components": [{"type": "Recorder"}]})", "f.scene.json: an object's member 'name' is a number",
       "GameObject", 1},
      {R"({"name": "x", "components": [{"type": 7}, {"type": "Recorder"}]})",
       "f.scene.json: a component of 'x' has a member 'type' that is a number, not a string; the component is skipped",
       "x", 1},
      {R"({"name": "x", "components": [{"type": ["Recorder"]}]})", "member 'type' that is an array", "x", 0},
      {R"({"name": "x", "components": [{"label": "no type"}]})", "a component of 'x' has no member 'type'", "x", 0},
      {R"({"name": "x", "components": [{"type": "Nope"}]})", "unknown component type 'Nope' on 'x'", "x", 0},
  };
  for (const auto& c : cases) {
    SceneDocument doc = BuildSceneDocument(Json::parse(std::string(R"({"name": 3, "objects": [)") + c.object + "]}"),
                                           "f.scene.json");
    ASSERT_EQ(doc.roots.size(), 1u) << c.object;
    EXPECT_EQ(doc.roots[0]->name, c.name);
    // The transform counts as a component too, hence the 1. In the second case the component with
    // type 7 is skipped and Recorder stays, so the object ends up with 2.
    EXPECT_EQ(doc.roots[0]->components().size(), static_cast<size_t>(1 + c.components)) << c.object;
    bool found = false;
    for (auto& w : doc.warnings) found = found || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << c.object << " gave " << ::testing::PrintToString(doc.warnings);
    bool sceneName = false;
    for (auto& w : doc.warnings) sceneName = sceneName || w.find("the scene's member 'name' is a number") != std::string::npos;
    EXPECT_TRUE(sceneName);
  }
}

TEST_F(SceneInput, RecordFilesNameTheirBadMembers) {
  Write(root() / "typeless.asset.json", R"({"type": 5})");
  Write(root() / "list.asset.json", R"([1, 2])");
  for (const char* path : {"typeless.asset.json", "list.asset.json"}) {
    try {
      AssetDb::Load<Asset>(path);
      // ADD_FAILURE records the failure without leaving the test, so the second file is still
      // tried when the first one loads.
      ADD_FAILURE() << path << " loaded";
    } catch (const EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  try {
    AssetDb::Load<Asset>("typeless.asset.json");
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("member 'type' is a number, not a string"), std::string::npos) << e.what();
  }
}

TEST_F(SceneInput, AWronglyTypedNameInAnAssetFileWarnsAndTheAssetLoads) {
  Write(root() / "named.prefab.json", R"({"objects": [{"name": 12}]})");
  // The capture has to exist before the load: an asset load hands back no list of warnings as
  // BuildSceneDocument does, so the log is the only place to find them.
  LogCapture problems(LogCapture::Kind::Problems);
  auto prefab = AssetDb::Load<PrefabAsset>("named.prefab.json");
  EXPECT_EQ(prefab->root->name, "GameObject");
  EXPECT_TRUE(problems.Contains("named.prefab.json: an object's member 'name' is a number, not a string"))
      << ::testing::PrintToString(problems.Lines());
}

}  // namespace engine::test
