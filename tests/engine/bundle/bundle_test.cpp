/*
 * Builds zip archives in memory, opens them as bundles and checks what loads, what is refused and
 * what survives unloading. The helpers start from one valid archive and add or replace single
 * entries, so that each test differs from a working bundle in a known way. A bundle yields prefabs
 * by name, the engine instantiates copies of them, and the tests inspect the copies' pictures,
 * materials and clips. Asynchronous requests complete when the engine runs a frame, so those tests
 * call Frame between starting a request and reading its result.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/anim/register.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiImage.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/ZipFiles.h"

namespace fs = std::filesystem;
using quib::test::MakeZip;
using quib::test::ZipEntry;

namespace engine {
namespace {

std::string Png(int width, int height) {
  auto bytes = quib::test::EncodePhoto(quib::test::Quadrants(width, height), quib::test::PhotoFormat::Png);
  return std::string(bytes.begin(), bytes.end());
}

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes. The
// manifest lists one object and one material, and the archive has to hold both paths.
std::string Manifest(const std::string& name) {
  return R"({"format": 1, "name": ")" + name +
         R"(", "objects": {"Card": "objects/card.prefab.json"}, "materials": ["materials/glow.material.json"]})";
}

// The picture is reached twice, directly as the sprite and again through the material's texture.
// The child has no components and only proves that the tree is kept.
const char* const kCard = R"({"name": "Card", "components": [
    {"type": "RectTransform", "sizeDelta": [200, 100]},
    {"type": "Image", "sprite": {"asset": "pictures/photo.png"}, "material": {"asset": "materials/glow.material.json"}}],
  "children": [{"name": "Label"}]})";

// A template bundle whose picture is `width` x `height`, so two bundles with
// the same inner paths can be told apart.
std::vector<ZipEntry> Good(const std::string& name = "neon", int width = 8, int height = 6) {
  // Five entries, one of them a bare directory. The picture's `false` stores it without
  // compression. Tests that limit the number of entries depend on this count.
  return {
      {"manifest.json", Manifest(name)},
      {"objects/", ""},
      {"objects/card.prefab.json", kCard},
      {"materials/glow.material.json",
       R"j({"name": "Glow", "shader": "Particles/Additive (Soft)", "textures": {"_MainTex": {"asset": "pictures/photo.png"}}})j"},
      {"pictures/photo.png", Png(width, height), false},
  };
}

std::vector<ZipEntry> With(std::vector<ZipEntry> entries, ZipEntry extra) {
  entries.push_back(std::move(extra));
  return entries;
}

// The new data is moved into the matching entry, so the name should occur once. A name that is
// absent leaves the archive unchanged, and the case would then test nothing.
std::vector<ZipEntry> Replacing(std::vector<ZipEntry> entries, const std::string& name, std::string data) {
  for (auto& e : entries)
    if (e.name == name) e.data = std::move(data);
  return entries;
}

// Only a view: the vector must outlive its use. Tests pass a temporary archive that dies at the
// end of the statement and go on using the bundle, so they rely on OpenMemory keeping what it
// needs.
std::span<const uint8_t> Span(const std::vector<uint8_t>& v) { return {v.data(), v.size()}; }

// Gives each test registered component types, an engine and a temporary folder named after the
// process, so that parallel runs do not share files. The folder is removed after each test.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Component types are looked up by name when an object is built, so they must be registered
    // before any bundle loads one.
    RegisterCoreTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    dir = fs::temp_directory_path() / ("quib-bundle-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns the full path, ready to hand to Open or OpenAsync.
  std::string Write(const std::string& file, const std::vector<uint8_t>& bytes) {
    quib::test::WriteBytes((dir / file).string(), bytes);
    return (dir / file).string();
  }
  // Loads the card, or takes the one already loaded, and returns the image on the root of a fresh
  // copy. The copy belongs to the engine, so the pointer does not depend on the bundle staying
  // loaded.
  UiImage* Place(Bundle& bundle) {
    auto prefab = bundle.LoadObject("Card");
    GameObject* copy = engine.Instantiate(*prefab->root);
    return copy->GetComponent<UiImage>();
  }

  fs::path dir;
  Engine engine;
};

TEST_F(BundleTest, ObjectsLoadByNameWithTheirAssetsFromInsideTheBundle) {
  auto bundle = Bundle::OpenMemory(Span(MakeZip(Good())), "neon.bundle");
  EXPECT_EQ(bundle->name(), "neon");
  EXPECT_EQ(bundle->ObjectNames(), std::vector<std::string>{"Card"});
  auto prefab = bundle->LoadObject("Card");
  ASSERT_TRUE(prefab->root);
  EXPECT_EQ(prefab->root->name, "Card");
  EXPECT_EQ(prefab->root->children().size(), 1u);
  EXPECT_EQ(bundle->LoadObject("Card"), prefab) << "loaded once per bundle";
  UiImage* image = Place(*bundle);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->width(), 8);
  ASSERT_TRUE(image->material);
  // The placed copy and the bundle's list share one material instance. That is why the shader set
  // through the list below shows up on the image.
  EXPECT_EQ(image->material.get(), bundle->Materials().at(0).get());

  // Materials are listed and their shaders set by name.
  ASSERT_EQ(bundle->Materials().size(), 1u);
  auto& glow = *bundle->Materials()[0];
  EXPECT_EQ(glow.name, "Glow");
  EXPECT_EQ(glow.Shader(), "Particles/Additive (Soft)");
  glow.SetShader("Mobile/Particles/Additive");
  EXPECT_EQ(image->material->Shader(), "Mobile/Particles/Additive");

  EXPECT_THROW(bundle->LoadObject("Other"), BundleError);
}

// Each bad archive is refused whole, and the message names the cause.
TEST_F(BundleTest, BadArchivesAreRefusedNamingTheCause) {
  // 3 MiB is under the 4 MiB limit for one entry, but three of these make 9 MiB and pass the total
  // of 8 MiB.
  std::string text(3 << 20, 'x');
  BundleLimits small;
  small.maxEntries = 8;
  small.maxEntryBytes = 4 << 20;
  small.maxTotalBytes = 8 << 20;
  // Both entries are stored uncompressed, so the card's text appears literally in the archive and
  // can be searched for.
  auto damaged = MakeZip({{"manifest.json", R"({"format": 1, "name": "x", "objects": {}})", false},
                          {"objects/card.prefab.json", kCard, false}});
  std::string card(kCard);
  // Flips one bit of the card's eleventh byte, turning the C of Card into c. The text remains
  // valid JSON of the same length, so only the entry's checksum can reveal the change.
  damaged[std::search(damaged.begin(), damaged.end(), card.begin(), card.end()) - damaged.begin() + 10] ^= 0x20;
  std::vector<ZipEntry> many = Good();
  // Five extra files on top of the five in the good archive make the 10 that the message reports.
  for (int i = 0; i < 5; ++i) many.push_back({"pictures/extra" + std::to_string(i) + ".txt", "x"});
  // `what` labels the case in a failure, and `cause` is a fragment that the error message must
  // contain.
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string cause;
  };
  // Most cases change one thing in the good archive. Adding the entry `objects` clashes with the
  // directory `objects/`, because both name the same path. One big entry claims 5 MiB and can be
  // refused by its header, while the bomb claims 1000 bytes but inflates to 64 MiB. The three
  // large texts bring the archive to exactly 8 entries, so the total size is what stops it and not
  // the entry count.
  const std::vector<Case> cases = {
      {"not a zip", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ' ', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, "not a zip archive"},
      {"truncated", [] { auto z = MakeZip(Good()); z.resize(z.size() / 2); return z; }(), "not a zip archive"},
      {"no manifest", MakeZip({{"objects/card.prefab.json", kCard}}), "no manifest.json"},
      {"manifest not JSON", MakeZip(Replacing(Good(), "manifest.json", "{\"format\": 1,")), "manifest.json: not JSON"},
      {"manifest a list", MakeZip(Replacing(Good(), "manifest.json", "[1]")), "manifest.json: not a JSON object"},
      {"newer format", MakeZip(Replacing(Good(), "manifest.json", R"({"format": 2, "name": "x", "objects": {}})")), "format 2 is not supported"},
      {"no name", MakeZip(Replacing(Good(), "manifest.json", R"({"format": 1, "objects": {}})")), "'name' must be"},
      {"objects not a map", MakeZip(Replacing(Good(), "manifest.json", R"({"format": 1, "name": "x", "objects": ["a"]})")), "'objects' must map"},
      {"object missing", MakeZip(Replacing(Good(), "manifest.json", R"({"format": 1, "name": "x", "objects": {"Card": "objects/none.json"}})")), "which the bundle does not hold"},
      {"object path outside", MakeZip(Replacing(Good(), "manifest.json", R"({"format": 1, "name": "x", "objects": {"Card": "../card.json"}})")), "has a '..' step"},
      {"object not JSON", MakeZip(Replacing(Good(), "objects/card.prefab.json", "<xml/>")), "objects/card.prefab.json: not JSON"},
      {"asset loop", MakeZip(Replacing(Good(), "materials/glow.material.json", R"({"textures": {"_MainTex": {"asset": "materials/glow.material.json"}}})")), "refers back to itself"},
      {"material not a picture", MakeZip(Replacing(Good(), "materials/glow.material.json", R"({"textures": {"_MainTex": {"asset": "objects/card.prefab.json"}}})")), "is not a picture"},
      {"absolute path", MakeZip(With(Good(), {"/etc/cron.d/x", "x"})), "entry '/etc/cron.d/x' has an absolute path"},
      {"dot dot", MakeZip(With(Good(), {"pictures/../../x.png", "x"})), "has a '..' step"},
      {"backslash", MakeZip(With(Good(), {"pictures\\x.png", "x"})), "has a backslash"},
      {"empty step", MakeZip(With(Good(), {"pictures//x.png", "x"})), "an empty or '.' step"},
      {"symlink", MakeZip(With(Good(), {"pictures/link.png", "/etc/passwd", false, 0, true})), "'pictures/link.png' is a symbolic link"},
      {"encrypted", MakeZip(With(Good(), {"pictures/secret.png", "xxxxxxxxxxxxxxxxxxxx", false, 0, false, true})), "'pictures/secret.png' is encrypted"},
      {"duplicate", MakeZip(With(Good(), {"manifest.json", Manifest("other")})), "'manifest.json' appears twice"},
      {"duplicate directory", MakeZip(With(Good(), {"objects", "x"})), "appears twice"},
      {"too many entries", MakeZip(many), "too many entries (10, at most 8)"},
      {"damaged", damaged, "damaged"},
      {"claims to be big", MakeZip(With(Good(), {"pictures/big.bin", "x", true, 0, false, false, 5 << 20})), "'pictures/big.bin' is larger than 4 MiB"},
      {"bomb with a lying header", MakeZip(With(Good(), {"pictures/bomb.bin", "", true, 64 << 20, false, false, 1000})), "'pictures/bomb.bin'"},
      {"too much in total", MakeZip(With(With(With(Good(), {"a.txt", text}), {"b.txt", text}), {"c.txt", text})), "inflate past 8 MiB in total"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Bundle::OpenMemory(Span(c.bytes), "t.bundle", small);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const BundleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
      // rfind with position 0 matches only at the start, so each message must begin with the name
      // the bundle was opened under.
      EXPECT_EQ(std::string(e.what()).rfind("t.bundle: ", 0), 0u) << e.what();
    }
  }
  // The good archive passes the same limits, so the refusals above come from the changes and not
  // from limits that are too tight.
  EXPECT_NO_THROW(Bundle::OpenMemory(Span(MakeZip(Good())), "t.bundle", small));
}

// A bomb's header claims a few bytes; it inflates to 128 MiB of zeros. The
// bytes are counted as they inflate, so the process never holds more than
// the limit.
TEST_F(BundleTest, AZipBombIsStoppedByCountingWhileInflating) {
  auto bomb = MakeZip(With(Good(), {"pictures/bomb.bin", "", true, 128ull << 20, false, false, 1000}));
  rusage before{}, after{};
  // The peak is a high-water mark that never falls. It is read after the archive is built, so that
  // making the bomb does not count as growth.
  getrusage(RUSAGE_SELF, &before);
  BundleLimits limits;
  limits.maxEntryBytes = 4 << 20;
  try {
    Bundle::OpenMemory(Span(bomb), "bomb.bundle", limits);
    FAIL() << "opened";
  } catch (const BundleError& e) {
    EXPECT_NE(std::string(e.what()).find("'pictures/bomb.bin'"), std::string::npos) << e.what();
  }
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is in kilobytes on Linux, so the bound is 64 MiB, half of what the entry would
  // inflate to.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes of peak memory grown";
}

TEST_F(BundleTest, AnUnregisteredComponentTypeFailsTheLoadNamingIt) {
  auto entries = Replacing(Good(), "objects/card.prefab.json",
                           R"({"name": "Card", "children": [{"name": "Evil", "components": [{"type": "ShellCommand"}]}]})");
  // Opening succeeds: component types are checked only when the object is loaded. The bad one sits
  // on a child, so the whole tree has to be covered.
  auto bundle = Bundle::OpenMemory(Span(MakeZip(entries)), "t.bundle");
  try {
    bundle->LoadObject("Card");
    FAIL() << "loaded";
  } catch (const BundleError& e) {
    EXPECT_NE(std::string(e.what()).find("component type 'ShellCommand' on 'Evil' is not registered"), std::string::npos)
        << e.what();
  }
}

TEST_F(BundleTest, AssetsResolveOnlyInsideTheBundle) {
  // A path that leaves the bundle, and a key naming an asset of the run.
  auto entries = Replacing(Good(), "objects/card.prefab.json", R"({"name": "Card", "components": [
      {"type": "Image", "sprite": {"asset": "../scenes/Pictures/dot.png"}, "material": {"asset": "runtime:1"}}]})");
  auto bundle = Bundle::OpenMemory(Span(MakeZip(entries)), "t.bundle");
  auto prefab = bundle->LoadObject("Card");
  auto* image = prefab->root->GetComponent<UiImage>();
  // A reference that cannot be resolved leaves its field empty and the object still loads, unlike
  // an unregistered component type, which fails the load.
  EXPECT_FALSE(image->sprite);
  EXPECT_FALSE(image->material);
}

TEST_F(BundleTest, TwoBundlesWithTheSameInnerPathsKeepTheirOwnAssets) {
  // The two archives share their inner paths and differ in name and picture size. An asset cache
  // keyed by inner path alone would give both copies the same picture, and the widths 8 and 32
  // would expose that.
  auto small = Bundle::Open(Write("small.bundle", MakeZip(Good("small", 8, 6))));
  auto large = Bundle::Open(Write("large.bundle", MakeZip(Good("large", 32, 24))));
  UiImage* a = Place(*small);
  UiImage* b = Place(*large);
  EXPECT_EQ(a->sprite->width(), 8);
  EXPECT_EQ(b->sprite->width(), 32);
  EXPECT_NE(a->material.get(), b->material.get());
  // One file opened twice is two bundles.
  auto again = Bundle::Open(small->source());
  // Opening is not cached by path, so each opening has its own prefabs too.
  EXPECT_NE(again.get(), small.get());
  EXPECT_NE(again->LoadObject("Card"), small->LoadObject("Card"));
}

TEST_F(BundleTest, UnloadingKeepsPlacedCopiesDrawableAndLoadedObjectsOnlyWhenAsked) {
  for (bool withObjects : {false, true}) {
    SCOPED_TRACE(withObjects ? "with objects" : "without objects");
    auto bundle = Bundle::OpenMemory(Span(MakeZip(Good())), "t.bundle");
    auto prefab = bundle->LoadObject("Card");
    // Placed before the unload, since a bundle that is unloaded no longer hands out objects.
    UiImage* placed = Place(*bundle);
    bundle->Unload(withObjects);
    EXPECT_TRUE(bundle->unloaded());
    EXPECT_TRUE(bundle->Materials().empty());
    EXPECT_THROW(bundle->LoadObject("Card"), BundleError);
    ASSERT_TRUE(placed->sprite);
    EXPECT_NE(placed->sprite->Pixels(), nullptr) << "the placed copy still draws its picture";
    EXPECT_EQ(placed->material->Shader(), "Particles/Additive (Soft)");
    // The handle itself stays valid in both modes; its root is null exactly when the loaded
    // objects were asked to go.
    EXPECT_EQ(prefab->root == nullptr, withObjects);
    if (!withObjects) {
      // A prefab that was kept can still be copied after its bundle is unloaded.
      EXPECT_NE(engine.Instantiate(*prefab->root), nullptr);
    }
    // In the first pass this follows Unload(false), and the root must still be there: a second
    // call cannot drop objects that the first one kept.
    bundle->Unload(true);  // again: nothing
    EXPECT_EQ(prefab->root == nullptr, withObjects);
  }
}

TEST_F(BundleTest, OpeningAndLoadingAreAsynchronous) {
  EXPECT_EQ(Bundle::OpenAsync(""), nullptr) << "an empty path makes no request";

  std::string good = Write("good.bundle", MakeZip(Good()));
  std::string text = Write("notes.txt", {'n', 'o', 't', 'e', 's'});
  // Four requests are in flight together: the same good file twice, a file that is not an archive
  // and a path that does not exist.
  auto open = Bundle::OpenAsync(good);
  auto twice = Bundle::OpenAsync(good);
  auto notBundle = Bundle::OpenAsync(text);
  auto missing = Bundle::OpenAsync((dir / "none.bundle").string());
  EXPECT_FALSE(open->isDone());
  engine.Frame();  // the fixed clock waits for the worker before this frame's poll
  for (auto* op : {&open, &twice, &notBundle, &missing}) EXPECT_TRUE((*op)->isDone());
  ASSERT_TRUE(open->bundle()) << open->error();
  ASSERT_TRUE(twice->bundle());
  // Two requests for one path give two bundles, as with the synchronous Open.
  EXPECT_NE(open->bundle(), twice->bundle());
  // A failed request still counts as done. It throws nothing; the bundle is null and the cause is
  // in error().
  EXPECT_FALSE(notBundle->bundle());
  EXPECT_NE(notBundle->error().find("not a zip archive"), std::string::npos) << notBundle->error();
  EXPECT_FALSE(missing->bundle());
  EXPECT_NE(missing->error().find("none.bundle"), std::string::npos) << missing->error();

  auto load = open->bundle()->LoadObjectAsync("Card");
  auto absent = open->bundle()->LoadObjectAsync("Nothing");
  EXPECT_FALSE(load->isDone());
  engine.Frame();
  ASSERT_TRUE(load->asset()) << load->error();
  EXPECT_EQ(load->asset()->root->name, "Card");
  // The synchronous call throws for an unknown name, while the request completes with no asset and
  // an error naming the object.
  EXPECT_FALSE(absent->asset());
  EXPECT_NE(absent->error().find("no object 'Nothing'"), std::string::npos) << absent->error();
}

TEST_F(BundleTest, AnObjectsPicturesAreDecodedOnAWorkerBeforeItsTreeIsBuilt) {
  // The card reaches face.png and, through its child, back.png; the glow
  // material's picture was loaded with the bundle; unused.png is reached by nothing.
  const std::string card = R"({"name": "Card", "components": [
      {"type": "RectTransform"}, {"type": "Image", "sprite": {"asset": "pictures/face.png"}}],
    "children": [{"name": "Back", "components": [{"type": "RectTransform"},
      {"type": "Image", "sprite": {"asset": "pictures/back.png"}, "material": {"asset": "materials/glow.material.json"}}]}]})";
  auto entries = Replacing(Good(), "objects/card.prefab.json", card);
  // The face is 12 pixels wide and the other pictures are not, so the width checked below
  // identifies it.
  entries.push_back({"pictures/face.png", Png(12, 10), false});
  entries.push_back({"pictures/back.png", Png(4, 4), false});
  entries.push_back({"pictures/unused.png", Png(4, 4), false});
  auto bundle = Bundle::OpenMemory(Span(MakeZip(entries)), "neon.bundle");
  auto load = bundle->LoadObjectAsync("Card");
  engine.Frame();
  ASSERT_TRUE(load->asset()) << load->error();
  // Only face.png and back.png count: the material's picture is already in memory and the unused
  // one is not referenced.
  EXPECT_EQ(load->picturesDecodedAhead(), 2);
  EXPECT_EQ(Place(*bundle)->sprite->width(), 12);
  EXPECT_EQ(bundle->LoadObjectAsync("Card")->picturesDecodedAhead(), 0) << "loaded already: nothing to decode";

  // A picture that fails on the worker is decoded again with the tree, so
  // the load reports it as it would have anyway: a warning, no sprite.
  auto broken = Replacing(entries, "pictures/face.png", "not a picture");
  // The synchronous load runs first and its log becomes the expected text. The capture is then
  // cleared, so the asynchronous load's lines can be compared on their own.
  LogCapture log;
  auto sync = Bundle::OpenMemory(Span(MakeZip(broken)), "neon.bundle")->LoadObject("Card");
  const std::vector<std::string> expected = log.Lines();
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_NE(expected[0].find("pictures/face.png': not a JPEG, PNG or WebP image"), std::string::npos) << expected[0];
  log.Clear();
  // No variable holds this bundle, so the pending request has to keep alive whatever it needs
  // until the frame completes it.
  auto failing = Bundle::OpenMemory(Span(MakeZip(broken)), "neon.bundle")->LoadObjectAsync("Card");
  engine.Frame();
  ASSERT_TRUE(failing->asset()) << failing->error();
  // back.png was decoded; face.png failed and is not counted.
  EXPECT_EQ(failing->picturesDecodedAhead(), 1);
  EXPECT_EQ(log.Lines(), expected);
  EXPECT_FALSE(failing->asset()->root->GetComponent<UiImage>()->sprite);

  // Unloaded while its pictures decode: the load says so when it completes.
  auto gone = Bundle::OpenMemory(Span(MakeZip(entries)), "neon.bundle");
  auto late = gone->LoadObjectAsync("Card");
  // The unload comes between the request and the frame that would complete it, so the load must
  // notice it at completion and report an error instead of an asset.
  gone->Unload(true);
  engine.Frame();
  EXPECT_FALSE(late->asset());
  EXPECT_NE(late->error().find("is unloaded"), std::string::npos) << late->error();
}

// A clip that sets the object's horizontal scale to `x`.
std::string ScaleClip(float x) {
  // The single key sits at time 0 and holds its value, so the scale takes effect as soon as the
  // clip is applied. The empty path targets the animated object itself.
  return R"({"type": "AnimationClip", "length": 0.5, "curves": [{"path": "", "type": "RectTransform",
    "property": "localScale.x", "interpolation": "Step", "keys": [{"time": 0, "value": )" +
         std::to_string(x) + "}]}]}";
}

TEST_F(BundleTest, AnimatorClipsResolveInsideTheBundleAndNeverInTheScenesFolder) {
  // The scenes folder holds every clip path the controller names; only the
  // bundle's own may be used.
  const std::string root = AssetDb::Root();
  // The asset root is shared by the whole process. The destructor puts it back even when a failed
  // ASSERT leaves the test early.
  struct Restore {
    std::string root;
    ~Restore() { AssetDb::SetRoot(root); }
  } restore{root};
  AssetDb::SetRoot(dir.string());
  fs::create_directories(dir / "animation");
  // Each decoy sets the scale to 9, a value no clip in the bundle uses, so a clip taken from the
  // folder would show in the checks below.
  for (const char* name : {"one", "two", "gone"})
    std::ofstream(dir / "animation" / (std::string(name) + ".anim.json")) << ScaleClip(9);
  auto entries = Replacing(Good(), "objects/card.prefab.json", R"({"name": "Card", "components": [
      {"type": "RectTransform"}, {"type": "Animator", "controller": {"asset": "animation/lines.controller.json"}}]})");
  // S1 and S2 are good. Gone exists only in the scenes folder, Odd names a picture that the bundle
  // does hold, and Out climbs out with a '..' step.
  entries.push_back({"animation/lines.controller.json", R"({"type": "AnimatorController", "states": [
      {"name": "S1", "clip": "animation/one.anim.json"}, {"name": "S2", "clip": "animation/two.anim.json"},
      {"name": "Gone", "clip": "animation/gone.anim.json"}, {"name": "Odd", "clip": "pictures/photo.png"},
      {"name": "Out", "clip": "../animation/one.anim.json"}]})"});
  entries.push_back({"animation/one.anim.json", ScaleClip(0.25f)});
  entries.push_back({"animation/two.anim.json", ScaleClip(0.5f)});
  // Capturing starts before the load, because the bad clips are reported while the object is
  // built. They are only logged, and the controller stays usable for its good states.
  LogCapture log;
  auto bundle = Bundle::OpenMemory(Span(MakeZip(entries)), "lines.bundle");
  auto prefab = bundle->LoadObject("Card");
  const std::string loadLog = [&] {
    std::string all;
    for (auto& l : log.Lines()) all += l + "\n";
    return all;
  }();
  EXPECT_NE(loadLog.find("state 'Gone': lines.bundle: the bundle holds no 'animation/gone.anim.json'"), std::string::npos)
      << loadLog;
  EXPECT_NE(loadLog.find("state 'Odd': lines.bundle: pictures/photo.png: not an animation clip"), std::string::npos)
      << loadLog;
  EXPECT_NE(loadLog.find("state 'Out': lines.bundle: asset '../animation/one.anim.json' has a '..' step"),
            std::string::npos)
      << loadLog;

  GameObject* copy = engine.Instantiate(*prefab->root);
  auto* animator = copy->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->controller);
  // The scale is reset to 1 first, so a result of 1 means that no clip was applied. Play takes
  // effect at once, without running a frame.
  auto scaleAfter = [&](const std::string& state) {
    copy->transform().localScale.x = 1;
    animator->Play(state);
    return copy->transform().localScale.x;
  };
  EXPECT_FLOAT_EQ(scaleAfter("S1"), 0.25f);
  EXPECT_FLOAT_EQ(scaleAfter("S2"), 0.5f);
  // Cleared so that the first line checked below comes from playing Gone, the first state in the
  // loop.
  log.Clear();
  for (const char* state : {"Gone", "Odd", "Out"}) EXPECT_FLOAT_EQ(scaleAfter(state), 1) << state;
  ASSERT_FALSE(log.Lines().empty());
  // The message gives both the name from the manifest, neon, and the name the bundle was opened
  // under.
  EXPECT_NE(log.Lines()[0].find("clip 'animation/gone.anim.json' is not a clip of the bundle 'neon' (lines.bundle)"),
            std::string::npos)
      << log.Lines()[0];

  // Placed copies keep their clips once the bundle is gone.
  bundle->Unload(true);
  // The reset to 1 inside the helper means that 0.5 can come only from the clip being applied
  // again, even though Unload(true) dropped the loaded objects.
  EXPECT_FLOAT_EQ(scaleAfter("S2"), 0.5f);
}

}  // namespace
}  // namespace engine
