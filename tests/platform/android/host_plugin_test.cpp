/*
 * Checks how calls made by name through the Java-style bridge reach the host plugin and come out
 * as JSON lines. The fixture installs a JsonLinesHostPlugin on a hosted Platform, and its tests
 * fetch the plugin object through "instance" and call methods on it. The bridge matches the shape
 * of a call first, and a matching call makes the plugin write a line to the fixture's string
 * stream. Calls posted to the UI thread write to that same stream, so tests wait for the thread to
 * go idle before reading it. The tests outside the fixture build a plugin or a Platform of their
 * own to cover unset folders, standalone mode, a missing plugin, URLs, quitting and screen size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/HostPluginClass.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaException.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"

namespace platform {
namespace {

// Parsing throws on text that is not valid JSON, so a line broken by another thread's output fails
// the test that reads it. The newline that ends the last line adds no extra entry.
std::vector<nlohmann::json> Lines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Members are destroyed in reverse order, so the stream goes before the platform. A test that
// posts work to the UI thread must therefore wait for it before returning, or a late call would
// write to a dead stream.
class HostPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders are for videos, thumbs and bundles, in that order. The thumbs folder is given
    // without a closing slash on purpose: the plugin answers "/host/thumbs/" for it, while the
    // other two come back as given.
    plugin = std::make_shared<JsonLinesHostPlugin>(
        out, JsonLinesHostOptions{"/host/videos", "/host/thumbs", "/host/bundles"});
    // The host class cannot be looked up until a plugin is set, so this has to come before
    // PluginObject.
    platform.SetHostPlugin(plugin);
  }

  // How the bridge reaches the plugin: its class by application id, then "instance".
  JavaObject PluginObject() const {
    // The name holds the application id that default PlatformSettings carry; another id would put
    // the class under another name.
    return JavaClass("com.quib.lyrics.quibapp.QuibManagerApp").CallStatic<JavaObject>("instance");
  }

  Platform platform{PlatformSettings{}, [](const std::string&) {}};
  std::ostringstream out;
  std::shared_ptr<JsonLinesHostPlugin> plugin;
};

TEST_F(HostPluginTest, EveryHostMethodTakesItsShapeAndBecomesOneLine) {
  const JavaObject host = PluginObject();
  const JavaObject activity = platform.Activity();
  // Pairs a call with the exact text it must write, so key order and spacing are checked as well
  // as content.
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  // An activity is written as the word "activity" and a null string as JSON null. The result type
  // given in angle brackets is part of the shape being looked up, but the returned value is not
  // written to the line.
  const Case cases[] = {
      {[&] { host.CallStatic("setContext", activity); }, R"({"call":"setContext","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibLaunch", activity); }, R"({"call":"QuibLaunch","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("TokenNoUse"); }, R"({"call":"TokenNoUse","args":[],"thread":"main"})"},
      {[&] { host.CallStatic("QuibHomeActivity", activity); },
       R"({"call":"QuibHomeActivity","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibImageSelectActivity", activity); },
       R"({"call":"QuibImageSelectActivity","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibMusicListActivity", activity); },
       R"({"call":"QuibMusicListActivity","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("LoadMoreTheme", activity); },
       R"({"call":"LoadMoreTheme","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibParticleDownload", "12"); },
       R"({"call":"QuibParticleDownload","args":["12"],"thread":"main"})"},
      {[&] { EXPECT_EQ(host.CallStatic<JavaString>("QuibParticleThumbPath"), "/host/thumbs/"); },
       R"({"call":"QuibParticleThumbPath","args":[],"thread":"main"})"},
      {[&] { EXPECT_EQ(host.CallStatic<JavaString>("QuibParticlePath"), "/host/bundles"); },
       R"({"call":"QuibParticlePath","args":[],"thread":"main"})"},
      {[&] { EXPECT_EQ(host.CallStatic<JavaString>("getMainSavedPath"), "/host/videos"); },
       R"({"call":"getMainSavedPath","args":[],"thread":"main"})"},
      {[&] { host.CallStatic("QuibVideoSaved", "/host/videos/QuibLyrics_1.mp4"); },
       R"({"call":"QuibVideoSaved","args":["/host/videos/QuibLyrics_1.mp4"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibSavedFailed", activity); },
       R"({"call":"QuibSavedFailed","args":["activity"],"thread":"main"})"},
      {[&] { host.CallStatic("QuibParticleDownload", JavaString()); },
       R"({"call":"QuibParticleDownload","args":[null],"thread":"main"})"},
  };
  for (const Case& c : cases) {
    // The stream is emptied before each call, so a call that writes nothing, or writes twice,
    // fails in its own case.
    out.str("");
    c.call();
    EXPECT_EQ(out.str(), std::string(c.line) + "\n");
  }
  // Clearing the stream does not touch the plugin's own record, which still counts the calls of
  // the whole loop.
  EXPECT_EQ(plugin->Calls().size(), std::size(cases));
}

TEST_F(HostPluginTest, ShareActivityGetsThePathThenTheFlagAsTwoStrings) {
  const std::filesystem::path video = std::filesystem::path(testing::TempDir()) / "QuibLyrics_share.mp4";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file. The plugin then finds all ten characters, matching the "bytes" value of 10 below.
  std::ofstream(video) << "0123456789";
  const JavaObject host = PluginObject();
  const std::vector<std::string> data{video.string(), "ads"};
  // ToJavaArgs spreads the two strings into two arguments. Passing the vector to Call would make
  // it a single array argument, which the host method does not take.
  EXPECT_EQ(host.CallArgs<std::string>("QuibShareActivity", ToJavaArgs(data)), "");
  // The file can go already, because its presence and size were noted during the call; the share
  // below still says it exists.
  std::filesystem::remove(video);

  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["call"], "QuibShareActivity");
  EXPECT_EQ(lines[0]["args"], nlohmann::json(data));
  EXPECT_EQ(lines[0]["video"], (nlohmann::json{{"exists", true}, {"bytes", 10}}));
  const auto shares = plugin->Shares();
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].videoPath, video.string());
  EXPECT_EQ(shares[0].ads, "ads");
  EXPECT_TRUE(shares[0].exists);

  // A missing video does not make the call fail; the share is recorded with exists set to false.
  host.Call<std::string>("QuibShareActivity", "/nowhere/x.mp4", "noads");
  EXPECT_FALSE(plugin->Shares().back().exists);
}

TEST_F(HostPluginTest, CallsTheHostClassDoesNotOfferAreJavaErrors) {
  const JavaObject host = PluginObject();
  const JavaObject activity = platform.Activity();
  // The cases miss in different ways: an unknown name, a missing argument, a wrong argument kind,
  // a wrong or omitted result type, or a static call for an instance method and the reverse. For
  // example, getMainSavedPath returns a string, so asking for no result misses just as asking for
  // an int does.
  const std::vector<std::function<void()>> calls = {
      [&] { host.CallStatic("QuibUnknown"); },
      [&] { host.CallStatic("QuibLaunch"); },
      [&] { host.CallStatic("QuibLaunch", "activity"); },
      [&] { host.CallStatic("QuibParticleDownload", 12); },
      [&] { host.CallStatic("QuibParticleDownload", activity); },
      [&] { host.CallStatic("getMainSavedPath"); },
      [&] { host.CallStatic<int>("getMainSavedPath"); },
      [&] { host.CallStatic<JavaString>("QuibShareActivity", "p", "ads"); },
      [&] { host.Call("QuibShareActivity", "p", "ads"); },
      [&] { host.Call<std::string>("QuibShareActivity", "p"); },
      [&] { host.Call<std::string>("QuibShareActivity", std::vector<std::string>{"p", "ads"}); },
      [&] { host.Call("X", activity, std::vector<std::string>{"p", "ads"}); },
      [&] { host.Call("QuibLaunch", activity); },
      // Only the activity is a Context; the audio service is not.
      [&] { host.CallStatic("setContext", platform.Audio().Manager()); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i]();
      // This failure does not end the test, so the remaining calls still run and the index tells
      // which one got through.
      ADD_FAILURE() << "call " << i << " reached the host";
    } catch (const JavaException& error) {
      EXPECT_EQ(error.JavaClassName(), "java.lang.NoSuchMethodError") << "call " << i << ": " << error.what();
    }
  }
  // An empty stream shows that a mismatch is refused before the plugin writes anything.
  EXPECT_EQ(out.str(), "");
}

TEST_F(HostPluginTest, CallsPostedToTheUiThreadSayUi) {
  const JavaObject activity = platform.Activity();
  // The activity is captured by value, so the runnable holds its own reference when it runs later.
  // The class lookup is done inside it to show that lookups work on the UI thread too.
  activity.Call("runOnUiThread", JavaRunnable([activity] {
                  JavaClass("com.quib.lyrics.quibapp.QuibManagerApp")
                      .CallStatic<JavaObject>("instance")
                      .CallStatic("QuibLaunch", activity);
                }));
  // The stream has no lock on the reading side, so the posted call must be finished before its
  // text is compared.
  platform.Ui().WaitIdle();
  EXPECT_EQ(out.str(), R"({"call":"QuibLaunch","args":["activity"],"thread":"ui"})"
                       "\n");
}

TEST_F(HostPluginTest, LinesFromBothThreadsStayWhole) {
  const JavaObject host = PluginObject();
  // Both threads write during the loop. Each round makes one UI call and one main call, so 200
  // rounds must give 400 lines, 200 of them marked "ui".
  for (int i = 0; i < 200; ++i) {
    platform.Ui().Post([host, i] { host.CallStatic("QuibParticleDownload", std::to_string(i)); });
    host.CallStatic("QuibVideoSaved", "/v/" + std::to_string(i));
  }
  platform.Ui().WaitIdle();
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 400u);
  int ui = 0;
  for (const auto& line : lines) ui += line["thread"] == "ui";
  EXPECT_EQ(ui, 200);
}

TEST_F(HostPluginTest, TheClassIsNamedAfterTheApplicationId) {
  EXPECT_EQ(HostPluginClassName("a.b.c"), "a.b.c.quibapp.QuibManagerApp");
  // The class exists under the running platform's own id, so a well-formed name built from another
  // id is not found.
  EXPECT_THROW(JavaClass("a.b.c.quibapp.QuibManagerApp"), JavaException);
  // Both lookups must give the same object, since equality of JavaObject compares references.
  EXPECT_EQ(PluginObject(), PluginObject());
}

TEST(JsonLinesHostPlugin, UnsetFoldersAnswerNullAndAnEmptyOneStaysEmpty) {
  std::ostringstream out;
  // Without options the folders are unset and answer nullopt, which is a different answer from an
  // empty string.
  JsonLinesHostPlugin unset(out);
  EXPECT_EQ(unset.getMainSavedPath(), std::nullopt);
  EXPECT_EQ(unset.QuibParticleThumbPath(), std::nullopt);
  // An empty thumbs folder stays empty and does not turn into "/", which would point at the file
  // system root.
  JsonLinesHostPlugin empty(out, JsonLinesHostOptions{"", "", ""});
  EXPECT_EQ(empty.getMainSavedPath(), std::string());
  EXPECT_EQ(empty.QuibParticleThumbPath(), std::string());
  // A folder that already ends in a slash does not get a second one.
  JsonLinesHostPlugin slashed(out, JsonLinesHostOptions{std::nullopt, "/t/", std::nullopt});
  EXPECT_EQ(slashed.QuibParticleThumbPath(), "/t/");
}

TEST(Platform, StandaloneHasNoJavaSide) {
  // Standalone mode has a null activity and no Java classes to find, and setting a plugin is
  // refused with a logic_error.
  Platform platform(PlatformSettings{.mode = RunMode::Standalone}, [](const std::string&) {});
  EXPECT_FALSE(platform.IsHosted());
  EXPECT_TRUE(platform.Activity().IsNull());
  EXPECT_THROW(JavaClass("com.unity3d.player.UnityPlayer"), JavaException);
  EXPECT_THROW(platform.SetHostPlugin(std::make_shared<JsonLinesHostPlugin>(std::cout)), std::logic_error);
}

TEST(Platform, HostedWithoutAPluginLacksItsClass) {
  // The mode is left at its default, which is hosted. The class appears once SetHostPlugin runs,
  // even though an earlier lookup has failed.
  Platform platform(PlatformSettings{.applicationId = "org.example.app"}, [](const std::string&) {});
  EXPECT_THROW(JavaClass("org.example.app.quibapp.QuibManagerApp"), JavaException);
  std::ostringstream out;
  platform.SetHostPlugin(std::make_shared<JsonLinesHostPlugin>(out));
  JavaClass("org.example.app.quibapp.QuibManagerApp").CallStatic<JavaObject>("instance").CallStatic("TokenNoUse");
  EXPECT_EQ(out.str(), R"({"call":"TokenNoUse","args":[],"thread":"main"})"
                       "\n");
}

TEST(Platform, UrlsAndQuitAreRecordedAndLogged) {
  std::vector<std::string> log;
  Platform platform(PlatformSettings{}, [&](const std::string& line) { log.push_back(line); });
  platform.OpenUrl("https://play.google.com/store/apps/details?id=com.quib.lyrics");
  EXPECT_FALSE(platform.QuitRequested());
  platform.Quit();
  // Quitting a second time is deliberate: the log below must still hold a single quit line.
  platform.Quit();
  EXPECT_TRUE(platform.QuitRequested());
  EXPECT_EQ(platform.OpenedUrls(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.quib.lyrics"});
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Platform: open URL https://play.google.com/store/apps/details?id=com.quib.lyrics",
                     "Platform: quit requested"}));
}

TEST(Platform, ScreenResolutionReadsBackAsSet) {
  Platform platform(PlatformSettings{.screen = {.width = 1080, .height = 2340, .fullScreen = false}},
                    [](const std::string&) {});
  EXPECT_EQ(platform.Screen().width, 1080);
  // A change made through one Screen() call must show through the next, so the accessor must not
  // hand out a detached copy.
  platform.Screen().SetResolution(720, 1280, true);
  EXPECT_EQ(platform.Screen().width, 720);
  EXPECT_EQ(platform.Screen().height, 1280);
  EXPECT_TRUE(platform.Screen().fullScreen);
  // A width of zero is refused with an exception.
  EXPECT_THROW(platform.Screen().SetResolution(0, 1280, true), std::invalid_argument);
}

}  // namespace
}  // namespace platform
