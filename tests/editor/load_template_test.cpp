// The template loader in an editor scene made in code: the preview container
// and texture, the loading cover, the song source and the selection record.
// Bundles are written as zip files by the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/Setup.h"
#include "beat/TemplateDataD.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "editor/LoadTemplate.h"
#include "editor/Projector.h"
#include "editor/SettingController.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/assets/RenderTexture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/UIGradient.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "tests/support/PhotoFiles.h"
#include "tests/scenes/LoaderScene.h"
#include "tests/support/ZipFiles.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::MakeZip;
using test::ZipEntry;

// A template: its camera draws layer 8 in `background`, over which a canvas
// shows the bundle's picture; the descriptor names camera and synchroniser.
std::string TemplateJson(const std::string& name, const std::string& background, bool descriptor = true,
                         bool synchroniser = true, const std::string& extraComponent = "") {
  // The root starts off centre and at double size, so a copy placed at scale 1 shows that the
  // loader reset it.
  std::string root = R"({"type": "Transform", "localPosition": [3, 4, 0], "localScale": [2, 2, 1]})";
  // The descriptor points at other objects by id: 2 is the camera and 3 the synchroniser in the
  // tree below. The synchroniser flag has an effect only when there is a descriptor to hold the
  // reference.
  if (descriptor)
    root += R"(, {"type": "TemplateDataD", "_Camera": [{"ref": 2}])" +
            std::string(synchroniser ? R"(, "_myLyricSynchronizer": {"ref": 3})" : "") + "}";
  // Adds one more component to the root's list, which lets a test slip in a type the engine does
  // not know.
  if (!extraComponent.empty()) root += ", " + extraComponent;
  // The culling mask 256 is 1 << 8, which matches layer 8 of the canvas and picture. The Lyrics
  // object is present whatever the flags say, so a template without synchroniser lacks just the
  // link to it.
  return R"({"name": ")" + name + R"(", "components": [)" + root + R"(], "children": [
    {"name": "Camera", "layer": 8, "components": [{"type": "Transform"},
      {"type": "Camera", "id": 2, "cullingMask": 256, "backgroundColor": )" + background + R"(}]},
    {"name": "Canvas", "layer": 8, "components": [{"type": "RectTransform"},
      {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": 2}}],
     "children": [{"name": "Picture", "layer": 8, "components": [
       {"type": "RectTransform", "sizeDelta": [300, 300]},
       {"type": "Image", "sprite": {"asset": "pictures/photo.png"}}]}]},
    {"name": "Lyrics", "components": [{"type": "Transform"},
      {"type": "LyricalSync", "id": 3, "AnimationKeyWord": "K"}]}]})";
}

// Zip entries hold their contents as strings, so the encoded bytes are copied into one.
std::string Png(int width, int height) {
  auto bytes = test::EncodePhoto(test::Quadrants(width, height), test::PhotoFormat::Png);
  return std::string(bytes.begin(), bytes.end());
}

// The first argument is the archive's own name, written in the manifest, which the loader
// remembers and compares. The second is the key under which the object is asked for; its file path
// inside the archive stays the same.
std::vector<ZipEntry> BundleEntries(const std::string& name, const std::string& object = "Card",
                                    const std::string& tree = TemplateJson("Card", "[0, 0, 1, 1]")) {
  // The material entry uses the raw string delimiter j because its shader name ends in a bracket
  // followed by a quote, which would close a plain raw string early.
  return {
      {"manifest.json", R"({"format": 1, "name": ")" + name + R"(", "objects": {")" + object +
                            R"(": "objects/card.prefab.json"}, "materials": ["materials/glow.material.json"]})"},
      {"objects/card.prefab.json", tree},
      {"materials/glow.material.json", R"j({"name": "Glow", "shader": "Particles/Additive (Soft)"})j"},
      {"pictures/photo.png", Png(16, 16), false},
  };
}

class LoadTemplateTest : public test::LoaderScene {
 protected:
  // Writing the same file name again replaces the earlier archive, which the table of bad bundles
  // makes use of.
  std::string WriteBundle(const std::string& file, const std::vector<uint8_t>& bytes) {
    test::WriteBytes((dir_ / file).string(), bytes);
    return (dir_ / file).string();
  }

  // Starts a bundle load and runs frames until it reports; the frames it took.
  int LoadBundle(const std::string& path, const std::string& object, std::optional<bool>& placed) {
    // Clears the result of an earlier load, which would otherwise end the loop below before its
    // first frame.
    placed.reset();
    loader_->LoadTemplateAssetBundle(7, path, "", "", object, nullptr, [&](bool ok) { placed = ok; });
    int frames = 0;
    // The limit of 50 frames keeps a load that does not report from hanging the test; the result
    // then stays empty.
    while (!placed && frames < 50) {
      run_->engine().Frame();
      ++frames;
    }
    return frames;
  }
  // The short form for tests that do not count frames. A load that has not reported within the
  // limit counts as failed.
  bool LoadBundle(const std::string& path, const std::string& object = "Card") {
    std::optional<bool> placed;
    LoadBundle(path, object, placed);
    return placed.value_or(false);
  }

  engine::GameObject* Shown() const { return setting_->selectedTemplate.Get(); }
  // The preview texture as the next frame draws it.
  engine::Image Screenshot() {
    // The image is returned by value, so a picture taken earlier keeps its pixels when later
    // frames redraw the texture.
    run_->engine().Frame();
    return texture_->Target();
  }
};

// An exact comparison with no tolerance, so even one differing pixel makes the pictures unequal.
bool SamePixels(const engine::Image& a, const engine::Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Loads one archive twice and compares frame count, archive ownership and pixels between the two
// loads.
TEST_F(LoadTemplateTest, TheSampleBundleTwiceTakesOneFrameMoreAndShowsTheSamePicture) {
  const std::string path = QUIB_SAMPLE_BUNDLE;
  std::optional<bool> placed;
  const int first = LoadBundle(path, "SunriseCard", placed);
  // Fatal, because the lines after it follow the pointer to the placed copy.
  ASSERT_EQ(placed, true);
  engine::GameObject* firstCopy = Shown();
  ASSERT_NE(firstCopy, nullptr);
  EXPECT_EQ(&firstCopy->transform().parent()->gameObject(), preview_);
  EXPECT_EQ(firstCopy->transform().localScale.x, 1);
  EXPECT_FALSE(cover_->activeSelf());
  // This copy of the pointer lets the first archive be asked whether it was unloaded after the
  // selection has moved on to the second.
  auto firstBundle = selection_->tempalateBundle;
  ASSERT_TRUE(firstBundle);
  EXPECT_EQ(setting_->inProcessAssetBundle, firstBundle);
  EXPECT_EQ(loader_->lastLoadedAssetBundle, "sample-sunrise");
  EXPECT_EQ(log_.Count("Texture Attached to lline renderer"), 1u);
  const engine::Image before = Screenshot();

  const int second = LoadBundle(path, "SunriseCard", placed);
  ASSERT_EQ(placed, true);
  // The extra frame is counted against the first load instead of a fixed number: if the first took
  // 4 frames, the second must take 5.
  EXPECT_EQ(second, first + 1) << "an archive of the same name waits one frame more";
  EXPECT_NE(Shown(), firstCopy);
  EXPECT_TRUE(firstBundle->unloaded()) << "the previous archive is closed once the new copy is placed";
  EXPECT_NE(selection_->tempalateBundle, firstBundle);
  EXPECT_EQ(log_.Count("Destroy Bundle.!"), 1u);
  // Taking the picture also runs a frame, and the child count is read after that frame, when the
  // first copy must have left the container.
  const engine::Image after = Screenshot();
  EXPECT_TRUE(SamePixels(before, after));
  EXPECT_EQ(preview_->transform().childCount(), 1) << "the first copy is gone";
  // The template draws into the preview texture: its card, not only the clear colour.
  EXPECT_NE(after.Row(after.height / 4)[after.width / 2], after.Row(after.height - 1)[0]);
  // It clears the texture transparent where it draws nothing, so the theme under it shows.
  EXPECT_EQ(after.Row(after.height - 1)[0] >> 24, 0u);

  // Its material names a shader the app has: the mapping keeps it.
  loader_->ReShaderMapping(*selection_->tempalateBundle);
  EXPECT_EQ(selection_->tempalateBundle->Materials().at(0)->Shader(), "Particles/Additive (Soft)");
}

// Puts a good template on show, then tries each broken bundle against it. Whatever stage the load
// fails at, the shown copy, its archive and both records of that archive have to stay as they
// were.
TEST_F(LoadTemplateTest, ABundleThatFailsLeavesTheTemplateOnShowAndItsArchive) {
  const std::string good = WriteBundle("good.bundle", MakeZip(BundleEntries("good")));
  ASSERT_TRUE(LoadBundle(good));
  engine::GameObject* shown = Shown();
  auto archive = selection_->tempalateBundle;

  // Both helpers take the entries by value, so each case changes its own copy of the list.
  auto without = [](std::vector<ZipEntry> entries, const std::string& name) {
    std::erase_if(entries, [&](const ZipEntry& e) { return e.name == name; });
    return entries;
  };
  auto with = [](std::vector<ZipEntry> entries, ZipEntry extra) {
    entries.push_back(std::move(extra));
    return entries;
  };
  ZipEntry bomb{"pictures/huge.png", ""};
  // 65 << 20 is 68157440 bytes, one MiB over the limit of 64 MiB, while the header claims 16. The
  // load is refused only if the limit is applied to the bytes really inflated and not to the
  // claimed size.
  bomb.zeros = 65ull << 20;
  bomb.claimedSize = 16;  // a header that lies
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string object;
    const char* logged;
  };
  // The first five archives are refused while being opened. The last two open properly and fail
  // later, one when its object is built and one when its object is looked up.
  const std::vector<Case> cases = {
      {"not a zip", {'h', 'e', 'l', 'l', 'o'}, "Card", "not a zip archive"},
      {"no manifest", MakeZip(without(BundleEntries("bad"), "manifest.json")), "Card", "no manifest.json"},
      {"dot-dot", MakeZip(with(BundleEntries("bad"), {"../x", "x"})), "Card", "has a '..' step"},
      {"absolute", MakeZip(with(BundleEntries("bad"), {"/x", "x"})), "Card", "has an absolute path"},
      {"bomb", MakeZip(with(BundleEntries("bad"), bomb)), "Card", "inflates past 64 MiB"},
      {"unknown component",
       MakeZip(BundleEntries("bad", "Card", TemplateJson("Card", "[1, 0, 0, 1]", true, true, R"({"type": "Nope"})"))),
       "Card", "component type 'Nope'"},
      {"missing object", MakeZip(BundleEntries("bad")), "Missing", "Missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Log lines of the previous case would otherwise satisfy or spoil the checks of this one.
    log_.Clear();
    const std::string path = WriteBundle("bad.bundle", c.bytes);
    std::optional<bool> placed;
    LoadBundle(path, c.object, placed);
    // An empty result does not equal false, so this also fails when the load never reported.
    EXPECT_EQ(placed, false);
    EXPECT_TRUE(log_.Contains(c.logged)) << testing::PrintToString(log_.Lines());
    // The two general messages about a bundle that could not be opened belong to the opening
    // stage, so they are expected only for the cases that fail there.
    const bool opened = c.object == "Missing" || std::string(c.what) == "unknown component";
    EXPECT_EQ(log_.Contains("Bundle file loaded from storage but cannot generate."), !opened);
    EXPECT_EQ(log_.Contains("Asset Bundle is null.!"), !opened);
    EXPECT_FALSE(cover_->activeSelf());
    // Objects may be destroyed at the end of a frame, so one more frame runs before the old
    // template is checked to be still there.
    run_->engine().Frame();
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(selection_->tempalateBundle, archive);
    EXPECT_EQ(setting_->inProcessAssetBundle, archive);
    EXPECT_FALSE(archive->unloaded());
    EXPECT_FALSE(log_.Contains("Destroy Bundle.!"));
  }
  // The bad archives with a readable manifest are named "bad", so the remembered name shows that a
  // failed load does not replace it.
  EXPECT_EQ(loader_->lastLoadedAssetBundle, "good");
}

TEST_F(LoadTemplateTest, ATemplateWithoutDescriptorOrSynchroniserIsPlacedAndSaysSo) {
  struct Case {
    const char* what;
    bool descriptor, synchroniser;
    const char* logged;
  };
  // Without a descriptor the synchroniser flag changes nothing, so the first case sets both to
  // false.
  for (const Case& c : {Case{"no descriptor", false, false, "has no TemplateDataD"},
                        Case{"no synchroniser", true, false, "has no lyrics synchroniser"}}) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    const std::string path = WriteBundle(std::string(c.what) + ".bundle",
                                         MakeZip(BundleEntries(c.what, "Card",
                                                               TemplateJson("Card", "[0, 1, 0, 1]", c.descriptor,
                                                                            c.synchroniser))));
    EXPECT_TRUE(LoadBundle(path));
    EXPECT_TRUE(log_.Contains(c.logged)) << testing::PrintToString(log_.Lines());
    // The loader finds the cameras through the descriptor, so the attachment line appears only in
    // the case that has one.
    EXPECT_EQ(log_.Contains("Texture Attached to lline renderer"), c.descriptor) << "no cameras named, none attached";
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->name, "Card");
    EXPECT_FALSE(cover_->activeSelf());
  }
}

// Two loads are started back to back and the later one wins. The overtaken bundle load still has
// to report, with false, and must leave no archive in the selection.
TEST_F(LoadTemplateTest, ABundleLoadOvertakenByABuiltInLoadPlacesNothing) {
  const std::string path = WriteBundle("slow.bundle", MakeZip(BundleEntries("slow")));
  auto builtIn = engine::BuildObjectTree(engine::Json::parse(TemplateJson("BuiltIn", "[1, 1, 0, 1]")), "test",
                                         nullptr);
  std::optional<bool> placed;
  loader_->LoadTemplateAssetBundle(7, path, "", "", "Card", nullptr, [&](bool ok) { placed = ok; });
  // No frame runs between the two calls, so the bundle load is still under way when the built-in
  // template is placed.
  loader_->LoadLyricsTemplate(*builtIn, nullptr, 1, nullptr);
  for (int i = 0; i < 10 && !placed; ++i) run_->engine().Frame();
  EXPECT_EQ(placed, false);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name, "BuiltIn");
  EXPECT_FALSE(selection_->tempalateBundle);
  EXPECT_FALSE(cover_->activeSelf());
}

TEST_F(LoadTemplateTest, ABuiltInLoadRecordsTheChoiceMarksTheButtonAndRestartsAStoppedSong) {
  auto builtIn = engine::BuildObjectTree(engine::Json::parse(TemplateJson("BuiltIn", "[1, 1, 0, 1]")), "test",
                                         nullptr);
  auto descriptor = std::make_shared<TemplatePrefab>();
  auto& e = run_->engine();
  // Builds a button with the two things a mark changes: the gradient, which sits on the same
  // object as the name's text, and the border image.
  auto button = [&](const char* name) {
    auto* go = e.CreateObject(name, nullptr, true);
    auto* label = e.CreateObject("Name", &go->transform(), true);
    label->AddComponent<engine::Text>();
    label->AddComponent<engine::UIGradient>()->set_enabled(false);
    auto* border = e.CreateObject("Border", &go->transform(), true);
    auto* details = go->AddComponent<TemplateButtonDetails>();
    details->ParticleName = label->GetComponent<engine::Text>();
    details->Border = border->AddComponent<engine::UiImage>();
    return details;
  };
  auto* first = button("First");
  auto* second = button("Second");
  // Besides giving the state, each call checks that gradient and border agree, so a half-applied
  // mark fails wherever this is used.
  auto marked = [&](TemplateButtonDetails* b) {
    const bool gradient = b->ParticleName->gameObject().GetComponent<engine::UIGradient>()->enabled();
    EXPECT_EQ(gradient, b->Border->sprite == setting_->templateSelectedBorder);
    return gradient;
  };

  setting_->isPlaying = true;  // the replay state: song stopped, time frozen
  engine::Time::set_timeScale(0);
  // The checks after this call run no frame first: a built-in load records its choice, restarts
  // the song and places its copy before it returns.
  loader_->LoadLyricsTemplate(*builtIn, &first->gameObject(), 1, descriptor);
  EXPECT_EQ(setting_->lastSelectedTemplate, 1);
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 1);
  EXPECT_FALSE(selection_->shouldLoadPartileFromBundle);
  EXPECT_EQ(selection_->lyricTemplatePrefab.shared(), descriptor);
  // The selection keeps the source tree that was passed in, whereas the controller's selected
  // template is the copy on show.
  EXPECT_EQ(selection_->selectedLyricsTemplate.Get(), builtIn.get());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(source_->isPlaying());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetComponent<TemplateDataD>()->_Camera[0]->targetTexture.shared(), texture_);
  EXPECT_TRUE(marked(first));

  engine::GameObject* firstCopy = Shown();
  loader_->LoadLyricsTemplate(*builtIn, &second->gameObject(), 2, descriptor);
  EXPECT_TRUE(marked(second));
  EXPECT_FALSE(marked(first));
  // The button to unmark and the button to mark are the same here, so clearing the old one after
  // setting the new one would lose the mark.
  loader_->changeBorderSprite(&second->gameObject());
  EXPECT_TRUE(marked(second)) << "marking the same button twice keeps it marked";
  // The replaced copy is destroyed when a frame runs, and a reference made to it afterwards tests
  // as false.
  e.Frame();
  EXPECT_FALSE(engine::Ref<engine::GameObject>(firstCopy)) << "the previous copy is destroyed";
  EXPECT_FALSE(selection_->tempalateBundle) << "a built-in load leaves the bundle fields alone";
}

TEST_F(LoadTemplateTest, TheUnlockPreviewTouchesOnlyTheIdToUnlock) {
  auto shown = engine::BuildObjectTree(engine::Json::parse(TemplateJson("Shown", "[1, 1, 0, 1]")), "test", nullptr);
  auto locked = engine::BuildObjectTree(engine::Json::parse(TemplateJson("Locked", "[0, 1, 1, 1]")), "test", nullptr);
  loader_->LoadLyricsTemplate(*shown, nullptr, 1, nullptr);
  engine::GameObject* onShow = Shown();
  // The normal load above attaches its cameras and logs that, so the log is emptied before
  // checking that the preview does not.
  log_.Clear();
  // The id 9 differs from the shown template's 1, which makes visible which records change: only
  // the id to unlock becomes 9, while the last selected template stays 1.
  loader_->LoadParticleTemplateForPreviewOnly(*locked, 9);
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 9);
  EXPECT_EQ(Shown(), onShow);
  EXPECT_EQ(setting_->lastSelectedTemplate, 1);
  ASSERT_NE(setting_->selectedTemplatePreviewOnly.Get(), nullptr);
  EXPECT_EQ(&setting_->selectedTemplatePreviewOnly->transform().parent()->gameObject(), unlockPreview_);
  EXPECT_FALSE(log_.Contains("Texture Attached to lline renderer")) << "the unlock preview keeps its cameras";
}

TEST_F(LoadTemplateTest, AStepFailingAfterThePlacementStillReportsTheTemplatePlaced) {
  // With no projector the camera step fails after the copy is already in place. The load must then
  // still report success, keep the archive and take the cover away.
  Projector::instance = nullptr;  // the cameras cannot be attached
  const std::string path = WriteBundle("late.bundle", MakeZip(BundleEntries("late")));
  EXPECT_TRUE(LoadBundle(path));
  EXPECT_NE(Shown(), nullptr);
  EXPECT_TRUE(selection_->tempalateBundle);
  EXPECT_FALSE(cover_->activeSelf());
}

TEST_F(LoadTemplateTest, RestartingWithNothingOnShowLeavesTheSongStopped) {
  // There is no descriptor to restart from, so the call has to return without starting the song.
  TemplateDataD::instance = nullptr;
  loader_->ResetTempalteAndPlayAgain();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(LoadTemplateTest, ShadersTheAppHasAreKeptAndOthersLeftWithAWarning) {
  struct Case {
    const char* shader;
    const char* after;
    bool nullLine, refreshLine;
  };
  // Only the last shader is one the app lacks. Its material keeps the name it came with, and both
  // warnings are logged for it; the other three log neither.
  const std::vector<Case> cases = {
      {"Particles/Additive (Soft)", "Particles/Additive (Soft)", false, false},
      {"Particles/Additive", "Particles/Additive", false, false},
      {"Light", "Light", false, false},
      {"Custom/Glow", "Custom/Glow", true, true},
  };
  std::string materials, listed;
  std::vector<ZipEntry> entries;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string file = "materials/m" + std::to_string(i) + ".material.json";
    entries.push_back({file, R"({"name": "M)" + std::to_string(i) + R"(", "shader": ")" + cases[i].shader + "\"}"});
    // Builds the inside of the manifest's list: the first file gets just its quotes, each later
    // one a comma before them, as in "materials/m0.material.json", "materials/m1.material.json".
    listed += (i ? ", \"" : "\"") + file + "\"";
  }
  entries.push_back({"manifest.json", R"({"format": 1, "name": "shaders", "objects": {}, "materials": [)" + listed + "]}"});
  // The archive is opened directly, without a load by the loader, because the mapping needs only
  // the bundle it is given.
  auto bundle = engine::Bundle::Open(WriteBundle("shaders.bundle", MakeZip(entries)));
  loader_->ReShaderMapping(*bundle);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].shader);
    // Materials come back in the order the manifest lists them, so index i is the material made
    // for case i.
    EXPECT_EQ(bundle->Materials()[i]->Shader(), cases[i].after);
    EXPECT_EQ(log_.Contains(std::string(" Shader Found Null and no applied.! ") + cases[i].shader), cases[i].nullLine);
    EXPECT_EQ(log_.Contains(std::string("unable to refresh shader: ") + cases[i].shader + " in material M" +
                            std::to_string(i)),
              cases[i].refreshLine);
  }
}

}  // namespace
}  // namespace quib
