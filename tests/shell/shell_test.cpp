// The shell's components in a small engine: singletons across scene loads,
// preference keys, and the host bridge's call shapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/ADManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/PackageManager.h"
#include "shell/PlayerPrefsHelper.h"
#include "shell/register.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// Much of what these tests touch is process-wide: the preference store, the asset root, the
// PackageManager binding and the current platform. A test that changes more such state needs a
// matching reset in TearDown, or later tests will see it.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    // Scene files name their components by type string, so the types are registered before a scene
    // is loaded.
    engine::RegisterCoreTypes();
    RegisterShellTypes();
    RegisterAdsTypes();
    dir_ = fs::temp_directory_path() / ("quib-shell-" + std::to_string(::getpid()));
    // The folder name holds just the process id, so files left by an earlier run that had the same
    // id are cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::PlayerPrefs::Open(dir_);
    // Two scene files that both carry the surviving records.
    for (const char* name : {"s0.scene.json", "s1.scene.json"}) {
      // The unlock switch is true in s0 and false in s1, so the two files' records can be told
      // apart.
      std::ofstream(dir_ / name) << R"({"objects": [
        {"name": "ExportController", "components": [{"type": "ExportController"}]},
        {"name": "DoNotDestroyee", "components": [{"type": "DoNotDestroyee", "isUnlockAllTheme": )"
                                  << (std::string(name) == "s0.scene.json" ? "true" : "false") << R"(}]},
        {"name": "PackageManager", "components": [{"type": "PackageManager"}]}]})";
    }
    // The scene names below are relative to this root, so it is set before the engine is made.
    engine::AssetDb::SetRoot(dir_.string());
    engine::EngineSettings s;
    s.scenes = {"s0.scene.json", "s1.scene.json"};
    engine_ = std::make_unique<engine::Engine>(s);
  }
  void TearDown() override {
    engine_.reset();
    engine::PlayerPrefs::Close();
    // Undoes the SetContex call of the bridge test, which expects a call made before SetContex to
    // throw.
    PackageManager::Unbind();
    // The bridge test switches to Android, while the folder query test needs to run off the
    // device.
    engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }
  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

// The values are set at run time and are not in the scene files, so a fresh copy could not carry
// them. Four loads follow (1, 0, 1, 0), and each brings in another copy of the records that has to
// give way to the first.
TEST_F(ShellTest, SurvivingRecordsKeepTheirFirstCopyAcrossSceneLoads) {
  engine_->ReplaceActiveScene(0, "s0.scene.json");
  engine_->Frame();
  ExportController::instance->beatValue = 12.5f;
  ExportController::instance->themeToUnlock = 51;
  auto* first = ExportController::instance.Get();
  auto* firstPm = PackageManager::instance.Get();
  for (int i = 0; i < 2; ++i) {
    engine_->LoadScene(1);
    engine_->Frame();
    engine_->LoadScene(0);
    engine_->Frame();
  }
  // Comparing addresses shows that the same object survived, not a new one with its values copied
  // over.
  EXPECT_EQ(ExportController::instance.Get(), first);
  EXPECT_EQ(PackageManager::instance.Get(), firstPm);
  EXPECT_FLOAT_EQ(ExportController::instance->beatValue, 12.5f);
  EXPECT_EQ(ExportController::instance->themeToUnlock, 51);
  EXPECT_TRUE(DoNotDestroyee::instance->isUnlockAllTheme);  // the first copy's switch stays in force
  // Looks among the engine's roots, because a leftover duplicate would not show through the
  // instance pointer.
  int copies = 0;
  for (auto* r : engine_->Roots()) copies += r->name == "ExportController";
  EXPECT_EQ(copies, 1);
}

// With no host to ask, a query gives an empty optional and does not throw. FileChk looks at the
// local disk, so it still tells a present file from a missing one.
TEST_F(ShellTest, OffTheDeviceTheFolderQueriesStayEmpty) {
  engine_->ReplaceActiveScene(0, "s0.scene.json");
  engine_->Frame();
  EXPECT_FALSE(ExportController::instance->downloadThumbnailPath.has_value());
  EXPECT_FALSE(PackageManager::CallStaticAndroidMethodString("getMainSavedPath").has_value());
  EXPECT_TRUE(ExportController::instance->FileChk((dir_ / "s0.scene.json").string(), false));
  EXPECT_FALSE(ExportController::instance->FileChk((dir_ / "missing").string(), false));
}

// The same number can be a template, a download, a theme and a transition. The prefixes keep them
// apart: 12 becomes "12", "DWLD12" and "THM12", and transition -3 becomes "TRN-3". Unlocking
// template 12 must therefore leave the other three checks false.
TEST_F(ShellTest, PreferenceKeysNeverCollideAndZeroReadsAsLocked) {
  // A plain local object is enough, since the calls below work on the static preference store and
  // need no scene.
  PlayerPrefsHelper h;
  EXPECT_TRUE(h.UnLockTemplate(12));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("12"));
  EXPECT_FALSE(h.CheckIsDownloaded(12));
  EXPECT_FALSE(h.CheckIsThemeUnlock(12));
  EXPECT_FALSE(h.CheckIsTransitionUnlock(12));
  EXPECT_TRUE(h.DoDownloadMark(12));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("DWLD12"));
  h.UnlockTheme(12);
  h.UnlockTransaction(-3);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("THM12"));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("TRN-3"));
  // Written straight to the store, because 0 and 2 are values the unlock calls above are not used
  // to produce.
  engine::PlayerPrefs::SetInt("THM7", 0);
  EXPECT_FALSE(h.CheckIsThemeUnlock(7));
  EXPECT_FALSE(h.IsThemeUnlocked(7));
  engine::PlayerPrefs::SetInt("THM8", 2);
  EXPECT_TRUE(h.CheckIsThemeUnlock(8));  // "not 0"
  EXPECT_FALSE(h.IsThemeUnlocked(8));    // "is 1"
  h.StoreObjectPosition(-120.5f, 240.25f);
  EXPECT_EQ(h.isStoredObjectPosition(), 1);
  EXPECT_FLOAT_EQ(h.GetLeftPosition(), -120.5f);
  engine::PlayerPrefs::Close();
  EXPECT_FALSE(h.UnLockTemplate(1));  // a store error reads as false
  EXPECT_FALSE(h.DoDownloadMark(1));
  // Opened again so that TearDown finds the store as SetUp left it.
  engine::PlayerPrefs::Open(dir_);
}

// Connects the real bridge to a plugin that records calls, then checks the name, arguments and
// thread it saw. The platform must be Android and the plugin set before the first call.
TEST_F(ShellTest, HostBridgeCallShapes) {
  platform::PlatformSettings ps;
  ps.dataFolder = dir_;
  platform::Platform p(ps, [](const std::string&) {});
  std::ostringstream out;
  platform::JsonLinesHostOptions opt;
  opt.videoDir = "/videos";
  auto plugin = std::make_shared<platform::JsonLinesHostPlugin>(out, opt);
  p.SetHostPlugin(plugin);
  engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
  engine::Run::Current().app.identifier = ps.applicationId;

  EXPECT_THROW(PackageManager::CallStaticAndroidMethod("QuibHomeActivity"), std::exception);  // before SetContex
  PackageManager::SetContex();
  PackageManager::CallStaticAndroidMethod("QuibParticleDownload", std::to_string(12));
  PackageManager::CallAndroidMethodWithoutContextData("QuibShareActivity", {"/videos/a.mp4", "ads"});
  EXPECT_EQ(PackageManager::CallStaticAndroidMethodString("getMainSavedPath"), std::string("/videos"));
  // A method the plugin does not know raises an error, so a misspelt name is noticed.
  EXPECT_THROW(PackageManager::CallStaticAndroidMethod("NoSuchHostMethod"), std::exception);
  PackageManager::CallByRunOnUiThreadStatic("TokenNoUse");
  // The call above is handed to the UI thread, so the test waits for that thread to finish before
  // it copies the record. Otherwise "TokenNoUse" might not be there yet.
  p.Ui().WaitIdle();

  auto calls = plugin->Calls();
  // Returns the first call of that name, or an empty HostCall, so a missing call shows up as a
  // failed comparison below.
  auto find = [&](const std::string& name) {
    for (auto& c : calls)
      if (c.call == name) return c;
    return platform::JsonLinesHostPlugin::HostCall{};
  };
  // The number was turned into text by the caller, so the host receives the string "12".
  EXPECT_EQ(find("QuibParticleDownload").args, nlohmann::ordered_json::array({"12"}));
  EXPECT_EQ(find("QuibShareActivity").args, nlohmann::ordered_json::array({"/videos/a.mp4", "ads"}));
  EXPECT_EQ(find("TokenNoUse").thread, "ui");
  EXPECT_EQ(find("setContext").args, nlohmann::ordered_json::array({"activity"}));
}

}  // namespace
}  // namespace quib
