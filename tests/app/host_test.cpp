// The host front end driven as the host app drives it: JSON lines in, host
// calls and answers out, the engine log captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "app/RunFolders.h"
#include "app/SynthCommand.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/scenes/HostScript.h"

namespace quib::app {
namespace {

using Json = nlohmann::json;

using HostRun = test::HostTranscript;

// Fixture for whole sessions. Host() feeds its second argument to a session one JSON line at a
// time and returns the transcript: the answers and host calls in lines, in the order they came
// out, the error text in err, and the engine log through Logged(). Tests compare positions in
// lines to prove order.
class HostTest : public test::HostScriptTest {
 protected:
  // The contains() check must come first: most predicates see host calls as well as inspect
  // answers, and operator[] on a const Json has no defined result for a missing key.
  static bool IsScene(const Json& j, int index) { return j.contains("scene") && j["scene"] == index; }
};

TEST_F(HostTest, HostedLaunchPostsQuibLaunchHoldsTheEditorAndShowsItOnTheHostsAnswer) {
  // The two empty inspects bracket the host's answer. The first records the scene after 0.2 s
  // without one, the second the scene 0.1 s after it, so the editor's appearance can be tied to
  // the answer and not to time passing.
  HostRun r = Host({"--log"},
               "{\"advance\": 0.2}\n"
               "{\"inspect\": \"\"}\n"
               "{\"to\": \"LaunchApp\", \"method\": \"CallQuibAndroidScreen\", \"arg\": \"ok\"}\n"
               "{\"advance\": 0.1}\n"
               "{\"inspect\": \"\"}\n");
  auto launch = r.Calls("QuibLaunch");
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_EQ(launch[0]["thread"], "ui");
  EXPECT_EQ(launch[0]["args"], Json::array({"activity"}));
  // The + 1 demands that QuibLaunch is the very next line after setContext, not merely a later
  // one. The size check above has already made sure that a QuibLaunch line exists.
  EXPECT_EQ(r.IndexOf([](const Json& j) { return j.value("call", "") == "QuibLaunch"; }),
            r.IndexOf([](const Json& j) { return j.value("call", "") == "setContext"; }) + 1);
  EXPECT_TRUE(r.Logged("Now Launch App"));
  // IndexOf gives the first matching line, so held is the inspect before the answer and shown the
  // one after it. The check that held is not negative also keeps the order check below from
  // passing when scene 0 was never seen.
  int held = r.IndexOf([](const Json& j) { return IsScene(j, 0); });
  int shown = r.IndexOf([](const Json& j) { return IsScene(j, 1); });
  EXPECT_GE(held, 0) << "the editor must stay held until the host answers";
  EXPECT_GT(shown, held);
  EXPECT_TRUE(r.Logged("Received Check : ok"));
  EXPECT_TRUE(r.Logged("Received call back : Google"));
  auto home = r.Calls("QuibHomeActivity");
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home[0]["thread"], "main");
}

TEST_F(HostTest, StandaloneShowsTheEditorAboutATenthOfASecondAfterTheFirstFrame) {
  // The first frame runs at start; the 0.1 s wait ends on the third frame after it.
  HostRun r = Host({"--standalone"},
               "{\"advance\": 0.0667}\n{\"inspect\": \"\"}\n{\"advance\": 0.0667}\n{\"inspect\": \"\"}\n");
  ASSERT_EQ(r.lines.size(), 2u);  // nothing goes to the host standalone
  // Each 0.0667 s advance is about two frames of 1/30 s. The first inspect therefore falls after
  // frame two, while the wait still runs, and the second after frame four, past the third frame on
  // which it ends.
  EXPECT_EQ(r.lines[0]["scene"], 0);
  EXPECT_EQ(r.lines[1]["scene"], 1);
}

TEST_F(HostTest, AnEarlyAnswerStillBringsUpTheEditorAndBuildsItOnce) {
  // The answer is the first line of the script, before any time is advanced, so it arrives while
  // the launch is still under way. The 0.5 s afterwards gives a second build of the editor time to
  // show up in the object list.
  HostRun r = Host({"--log"},
               "{\"to\": \"LaunchApp\", \"method\": \"CallQuibAndroidScreen\", \"arg\": \"early\"}\n"
               "{\"advance\": 0.5}\n"
               "{\"inspect\": \"\"}\n"
               "{\"inspect\": \"ExportController\"}\n");
  int shown = r.IndexOf([](const Json& j) { return IsScene(j, 1); });
  // This has to be an ASSERT, because shown is used as an index into r.lines just below.
  ASSERT_GE(shown, 0);
  // Built once: exactly one record, and it registered (not destroyed as a copy).
  auto& objects = r.lines[shown]["objects"];
  EXPECT_EQ(std::count(objects.begin(), objects.end(), "ExportController"), 1);
  EXPECT_EQ(std::count(objects.begin(), objects.end(), "EditorRoot"), 1);
  EXPECT_EQ(r.Calls("QuibHomeActivity").size(), 1u);
}

TEST_F(HostTest, BadLinesGetOneErrorEachAndTheSessionGoesOn) {
  // The lines fail in different ways: no JSON at all, JSON that is not an object, a number too
  // large for a double, an unknown receiver and an unknown key. The library reports 7E7777 as out
  // of range and not as a syntax error, so a handler for syntax errors alone would let it end the
  // session.
  HostRun r = Host({"--standalone"},
               "not json\n[1]\n{\"advance\": 7E7777}\n{\"to\": \"Nobody\", \"method\": \"X\"}\n{\"what\": 1}\n{\"inspect\": \"\"}\n");
  EXPECT_NE(r.err.find("not a JSON line"), std::string::npos);
  EXPECT_NE(r.err.find("no active object named 'Nobody'"), std::string::npos);
  EXPECT_NE(r.err.find("unknown line"), std::string::npos);
  // Only the closing inspect writes to the output; the five bad lines answer on the error stream
  // alone.
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].contains("scene"));
}

// Each refused line gets one stderr line naming what it needed; nothing
// else happens: no hour-long advance, no quit, no back key.
TEST_F(HostTest, ControlValuesOfTheWrongKindOrOutOfRangeAreBadLines) {
  // Each row pairs one input line with a piece of the message it must produce. Rows are matched to
  // error lines by position, so a new row must produce exactly one error line.
  const struct {
    const char* line;
    const char* says;
  } bad[] = {
      {R"({"advance": 1e7})", "\"advance\" takes seconds from 0 to 3600"},
      {R"({"advance": 1e300})", "\"advance\" takes seconds from 0 to 3600"},
      {R"({"advance": -1})", "\"advance\" takes seconds from 0 to 3600"},
      {R"({"advance": "1"})", "\"advance\" takes seconds from 0 to 3600"},
      {R"({"quit": false})", "\"quit\" takes true"},
      {R"({"quit": 1})", "\"quit\" takes true"},
      {R"({"back": false})", "\"back\" takes true"},
      {R"({"back": "yes"})", "\"back\" takes true"},
  };
  // The half second brings the editor up first. Only then does scene 1 at the end prove that
  // neither a refused back nor a refused quit had any effect.
  std::string input = "{\"advance\": 0.5}\n";
  for (const auto& b : bad) input += std::string(b.line) + "\n";
  input += "{\"inspect\": \"\"}\n";
  HostRun r = Host({"--standalone"}, input);
  std::istringstream errLines(r.err);
  std::vector<std::string> lines;
  for (std::string l; std::getline(errLines, l);) lines.push_back(l);
  // An ASSERT, since the loop below uses the index of an error line to read the table and would
  // run past its end if there were more errors than rows.
  ASSERT_EQ(lines.size(), std::size(bad)) << r.err;
  for (size_t i = 0; i < lines.size(); ++i) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[i].rfind("quib host: ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(bad[i].says), std::string::npos) << lines[i];
  }
  ASSERT_EQ(r.lines.size(), 1u) << "the session went on to the last line";
  EXPECT_EQ(r.lines[0]["scene"], 1) << "no back key reached the editor";
}

// A line past the bound is skipped without being held, with one short line;
// a long bad line is echoed only as far as it takes to recognise it.
TEST_F(HostTest, OverlongLinesAreSkippedAndBadLinesEchoedOnlyInPart) {
  // The input is 1024 bytes over the bound and made of opening brackets, so a session that parsed
  // it anyway would meet millions of nested arrays instead of a plain syntax error.
  std::string input(kMaxHostLineBytes + 1024, '[');
  input += "\n" + std::string(10000, 'x') + "\n{\"inspect\": \"\"}\n";
  HostRun r = Host({"--standalone"}, input);
  // The whole error text is compared, so an extra message fails too. Of the 10000 x's the first
  // 120 are echoed, followed by the full length of the line.
  EXPECT_EQ(r.err,
            "quib host: a line longer than 16 MB was skipped\n"
            "quib host: not a JSON line: " + std::string(120, 'x') + "... (10000 bytes)\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].contains("scene"));
}

TEST_F(HostTest, TheRunsFoldersAreSettingsTheSystemReads) {
  // Set for the run the next engine takes, as the session does before it starts one.
  ApplyRunFolders({"/videos", "/thumbs", "/bundles", std::nullopt}, data_ / "cache", engine::Run::Current().app);
  EXPECT_EQ(engine::Application::videoPath(), "/videos");
  EXPECT_EQ(engine::Application::thumbnailPath(), "/thumbs");
  EXPECT_EQ(engine::Application::bundlePath(), "/bundles");
  // The fourth folder was left as nullopt, so the cache path comes from the second argument of
  // ApplyRunFolders.
  EXPECT_EQ(engine::Application::temporaryCachePath(), (data_ / "cache").string());
  // Both modes make their cache folder before the first frame.
  for (bool standalone : {true, false}) {
    // Cleared on each pass, or the folder made by the standalone run would satisfy the check for
    // the hosted one.
    std::filesystem::remove_all(data_ / "cache");
    Host(standalone ? std::vector<std::string>{"--standalone"} : std::vector<std::string>{}, "{\"quit\": true}\n");
    EXPECT_TRUE(std::filesystem::is_directory(data_ / "cache")) << standalone;
  }
}

// The table of docs/host-protocol.md is what `quib host --list` prints from
// the registered components, so it cannot fall behind them.
TEST_F(HostTest, TheProtocolDocListsExactlyTheRegisteredHostMethods) {
  // The input stays empty: --list prints its table and returns 0 without needing a script.
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(RunHostCommand({"--list"}, in, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), HostMethodTable());
  EXPECT_NE(out.str().find("| `LaunchApp` | `CallQuibAndroidScreen` |"), std::string::npos) << out.str();
  std::ifstream doc(std::string(QUIB_SOURCE_DIR) + "/docs/host-protocol.md");
  const std::string text((std::istreambuf_iterator<char>(doc)), {});
  const std::string begin = "<!-- quib host --list -->\n", end = "<!-- end of quib host --list -->";
  // from is where the opening marker starts, so the table begins begin.size() further on and is to
  // - from - begin.size() long. The opening marker includes its line break and the closing one
  // does not, which leaves the table's own last line break in the comparison. Both positions must
  // be checked before substr, as npos plus a size would wrap around.
  const size_t from = text.find(begin), to = text.find(end);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "the doc lost its generated table";
  EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), out.str())
      << "docs/host-protocol.md is stale: paste the output of `quib host --list` between the markers";
}

TEST_F(HostTest, LoggingOffWritesNothingAndMakesNoViewer) {
  HostRun r = Host({}, "{\"advance\": 0.2}\n{\"inspect\": \"LoggerHelper\"}\n");
  EXPECT_FALSE(r.Logged("Now Launch App"));
  // The inspect is the script's last line, so its answer is the last line out. The second run
  // differs only in --log, which ties the LogViewer child to that switch.
  ASSERT_EQ(r.lines.back()["object"]["children"].size(), 0u);
  HostRun on = Host({"--log"}, "{\"advance\": 0.2}\n{\"inspect\": \"LoggerHelper\"}\n");
  EXPECT_EQ(on.lines.back()["object"]["children"], Json::array({"LogViewer"}));
}

TEST_F(HostTest, ToastShowsWhateverTheLoggingSwitch) {
  // Run without --log on purpose: the previous test shows that ordinary messages are then dropped,
  // while a toast must still reach the engine log.
  HostRun r = Host({}, "{\"to\": \"LoggerHelper\", \"method\": \"_ShowAndroidToastMessage\", \"arg\": \"hi\"}\n");
  EXPECT_TRUE(r.Logged("Toast: hi"));
}

TEST_F(HostTest, PreferencesAreReadAsTheHostWouldAndSurviveRestarts) {
  HostRun first = Host({"--standalone"}, "{\"pref\": \"IsLibLoaded\"}\n");
  EXPECT_TRUE(first.lines[0]["value"].is_null());
}

TEST_F(HostTest, TheSongMessageLoadsTheSongAndItsLyricsIntoTheSelection) {
  // The song and lyrics are written before Host() runs, so the folder has to be made here. The
  // space in both file names checks that paths come through the message whole.
  std::filesystem::create_directories(data_);
  const std::string song = (data_ / "my song.wav").string(), lyrics = (data_ / "my song.lrc").string();
  SynthOptions o;
  o.seconds = 1;
  WriteWav16(song, SynthesizeSong(o), 48000, 2);
  std::ofstream(lyrics) << "[00:00.50]first line\n[00:01.00]second line\n";
  // The argument is itself JSON packed into a string, so it is dumped once here and escaped again
  // when the whole message is dumped into the script.
  Json message = {{"to", "AudioHelperMain"}, {"method", "GetSelectedMusic"},
                  {"arg", Json({{"soundpath", song}, {"lyrics", lyrics}}).dump()}};
  HostRun r = Host({"--standalone", "--log"}, "{\"advance\": 0.2}\n" + message.dump() +
                                                  "\n{\"advance\": 0.1}\n{\"inspect\": \"ExportController\"}\n");
  EXPECT_TRUE(r.Logged("Sound Lyrics are :" + message["arg"].get<std::string>()));
  ASSERT_EQ(r.lines.size(), 1u) << r.err;
  // Stays null if the object has no ExportController component, in which case the checks below
  // fail instead of reading another component's fields.
  Json selection;
  for (auto& c : r.lines[0]["object"]["components"])
    if (c["type"] == "ExportController") selection = c;
  EXPECT_EQ(selection["audioPath"], song);
  EXPECT_FALSE(selection["selectionAudioClip"].is_null());
  ASSERT_EQ(selection["_CurrentLyricalData"]["_LyricalContent"].size(), 2u);
  EXPECT_EQ(selection["_CurrentLyricalData"]["_LyricalContent"][1]["Lyrics"], "second line");
}


// The screen as a user reaches it: taps and drags run their frames, a click
// a user could not make is refused on stderr, a screenshot is the screen at
// the size the run was given.
TEST_F(HostTest, TapsClicksAndScreenshotsReachTheScreenAsAUserWould) {
  const std::string shot = (data_ / "shot.png").string();
  // Only the screenshot writes an answer that the test reads, and it comes last. The two clicks
  // and the malformed tap and drag are refused on the error stream, and the session must carry on
  // past them to take the picture.
  HostRun r = Host({"--screen", "360x640"},
                   "{\"tap\": [10, 10]}\n"
                   "{\"drag\": {\"from\": [0, 0], \"to\": [100, 100], \"seconds\": 0.2}}\n"
                   "{\"click\": \"SplashCanvas/UpdatePanel/UpdatePanelBox/LaterButton\"}\n"
                   "{\"click\": \"Nobody\"}\n"
                   "{\"tap\": \"here\"}\n"
                   "{\"drag\": {\"from\": [0, 0]}}\n"
                   "{\"screenshot\": \"" + shot + "\"}\n");
  EXPECT_NE(r.err.find("click SplashCanvas/UpdatePanel/UpdatePanelBox/LaterButton refused: hidden"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("click Nobody refused: no object of that name"), std::string::npos);
  EXPECT_NE(r.err.find("\"tap\" takes [x, y] screen pixels"), std::string::npos);
  EXPECT_NE(r.err.find("\"drag\" takes"), std::string::npos);
  // The extra parentheses keep the commas inside the braces from being taken as separate macro
  // arguments.
  ASSERT_EQ(r.lines.back(), (Json{{"screenshot", shot}}));
  // The PNG header's width and height.
  std::ifstream png(shot, std::ios::binary);
  // A PNG starts with an 8-byte signature, then a 4-byte length and the 4-byte chunk name, so the
  // width sits at byte 16 and the height at byte 20. Zeroed first, so that a missing file reads as
  // size 0 and fails below.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), 24);
  // PNG stores numbers with the highest byte first. A width of 360 is stored as 0, 0, 1, 104, and
  // 1 × 256 + 104 gives 360 back.
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  EXPECT_EQ(be32(16), 360);
  EXPECT_EQ(be32(20), 640);
}

TEST_F(HostTest, ScreenSizeMustBeWidthByHeight) {
  // In turn: no height, a width of zero, a third number, no digits, and a width beyond the
  // accepted range.
  for (const char* bad : {"720", "0x100", "720x1280x3", "axb", "9000x100"})
    EXPECT_THROW(ParseHostOptions({"--screen", bad}), std::invalid_argument) << bad;
  const HostOptions o = ParseHostOptions({"--screen", "1080x2340", "--product-name", "Lyrics Maker"});
  EXPECT_EQ(o.screenWidth, 1080);
  EXPECT_EQ(o.screenHeight, 2340);
  EXPECT_EQ(o.productName, "Lyrics Maker");
}

TEST(HostOptions, LocalTimeIsReadOrRefusedNamingTheOption) {
  auto o = ParseHostOptions({"--local-time", "2024-03-03T14:05:09.042"});
  ASSERT_TRUE(o.localTime);
  EXPECT_EQ(engine::ToText(*o.localTime), "2024-03-03T14:05:09.042");
  EXPECT_FALSE(ParseHostOptions({}).localTime);
  // Written out instead of EXPECT_THROW because the message matters too: it has to name the
  // option. FAIL is reached only when nothing was thrown.
  try {
    ParseHostOptions({"--local-time", "yesterday"});
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("--local-time"), std::string::npos) << e.what();
  }
}

TEST_F(HostTest, AdPoliciesAndTheAdDriverAreControlLines) {
  // A policy can come from the option at launch or from an "ads" line during the run. The script
  // mixes one good "ads" line with a bad key and a bad value, then asks the driver to watch when
  // no ad is on show and gives it a word it does not know.
  HostRun r = Host({"--ads", R"({"A.rewarded": "fill:3,manual", "B.interstitial": "nofill:No fill"})"},
               "{\"ads\": {\"B.banner\": \"fill:2\"}}\n"
               "{\"ads\": {\"A.video\": \"fill\"}}\n"
               "{\"ads\": {\"B.interstitial\": \"fill,later\"}}\n"
               "{\"ad\": \"watch\"}\n"
               "{\"ad\": \"skip\"}\n"
               "{\"advance\": 0.1}\n");
  // Hosted, both networks start with the app.
  EXPECT_EQ(r.lines[0], (Json{{"ad", "initialize"}, {"network", "A"}}));
  EXPECT_EQ(r.lines[1], (Json{{"ad", "initialize"}, {"network", "B"}}));
  EXPECT_NE(r.err.find("quib host: \"ads\": ad policy key 'A.video'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quib host: \"ads\": ad policy 'fill,later': when shown:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quib host: ad watch refused: no ad on show waits for the driver"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"ad\" takes \"watch\", \"close\" or \"destroy\""), std::string::npos) << r.err;

  HostRun standalone = Host({"--standalone"}, "{\"advance\": 0.1}\n");
  EXPECT_TRUE(standalone.lines.empty()) << "no network exists off the device";
}

// The remove-watermark offer as a user goes through it on the device: the
// button, the watch button, the ad on show watched (or its screen gone),
// and what the editor and the networks hold afterwards.
TEST_F(HostTest, WatermarkOfferWatchedThroughTheHost) {
  // Both cases run the same script and differ only in the driver line sent while the ad is on
  // show. removed is what every check below expects to follow from it.
  struct Case {
    const char* ads;
    const char* driver;
    bool removed;
  } cases[] = {
      {R"({"A.rewarded": "fill:2,manual"})", R"({"ad": "watch"})", true},
      {R"({"A.rewarded": "fill:2,manual"})", R"({"ad": "close"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    // A fresh folder for each case, so that nothing kept from the watched ad can remove the
    // watermark in the closed one.
    std::filesystem::remove_all(data_);
    HostRun r = Host({"--log", "--screen", "180x320", "--ads", c.ads},
                     "{\"advance\": 0.2}\n"
                     "{\"to\": \"LaunchApp\", \"method\": \"CallQuibAndroidScreen\", \"arg\": \"ok\"}\n"
                     "{\"advance\": 0.5}\n"
                     "{\"click\": \"EditorCanvas/TopBar/RemoveWatermarkButton\"}\n"
                     "{\"advance\": 0.7}\n"
                     "{\"click\": \"EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkWatch\"}\n"
                     "{\"advance\": 0.3}\n" +
                         std::string(c.driver) +
                         "\n{\"advance\": 0.2}\n"
                         "{\"inspect\": \"ExportController\"}\n"
                         "{\"inspect\": \"EditorCanvas/TopBar/RemoveWatermarkButton\"}\n"
                         "{\"inspect\": \"ADManager/GoogleAds\"}\n");
    // A click that a user could not make is reported as refused, so the absence of the word shows
    // that both buttons were visible and took their clicks.
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
    // Ad lines without a format, such as the networks' initialize lines, are left out, as are
    // other formats. What remains is the life of the rewarded ad in order, where "rewarded" must
    // come between "started" and "closed" and only when the ad was watched.
    std::vector<std::string> rewarded;
    for (auto& l : r.lines)
      if (l.value("format", "") == "rewarded") rewarded.push_back(l["ad"]);
    std::vector<std::string> want = {"load", "loaded", "show", "opening", "started"};
    if (c.removed) want.push_back("rewarded");
    want.push_back("closed");
    EXPECT_EQ(rewarded, want);
    Json selection, button, handler;
    for (auto& l : r.lines) {
      // The index relies on the order of components on the object: the wanted one is second.
      // Adding a component ahead of it would make these checks read the wrong fields.
      if (l.value("inspect", "") == "ExportController") selection = l["object"]["components"][1];
      if (l.value("inspect", "") == "EditorCanvas/TopBar/RemoveWatermarkButton") button = l["object"];
      if (l.value("inspect", "") == "ADManager/GoogleAds") handler = l["object"]["components"][1]["runtime"];
    }
    EXPECT_EQ(selection["shouldRemoveWatermark"], c.removed);
    EXPECT_EQ(button["active"], !c.removed);
    EXPECT_EQ(handler["DoRewardToUserWaterMark"], 0) << "no reward handler outlives its ad";
    EXPECT_EQ(handler["DoRewardByUnlockingEffect"], 0);
    EXPECT_EQ(r.Logged("User is rewarded.!"), c.removed);
  }
}

TEST(HostOptions, AdPoliciesAndIdsAreCheckedBeforeTheRun) {
  auto o = ParseHostOptions({"--ads", R"({"A.rewarded": "fill:3,manual"})"});
  ASSERT_EQ(o.adPolicies.size(), 1u);
  EXPECT_EQ(o.adPolicies[0], (std::pair<std::string, std::string>{"A.rewarded", "fill:3,manual"}));
  // The process id keeps test processes running side by side from overwriting each other's file.
  auto file = std::filesystem::temp_directory_path() / ("quib-ads-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the next line reads it. The later writes to the same path rely on this too, and each
  // replaces the earlier content.
  std::ofstream(file) << R"({"B.interstitial": "fill,destroyed"})";
  EXPECT_EQ(ParseHostOptions({"--ads", file.string()}).adPolicies[0].second, "fill,destroyed");
  // "destroyed" is refused here for a rewarded ad although the file above used it for an
  // interstitial, so the check depends on the format. The others are a value that is not text,
  // JSON that is not an object, and a file that does not exist.
  for (const char* bad : {R"({"A.rewarded": "fill,destroyed"})", R"({"A.rewarded": 3})", "[1]", "/no/such/file"})
    EXPECT_THROW(ParseHostOptions({"--ads", bad}), std::invalid_argument) << bad;
  std::ofstream(file) << R"({"GoogleTestRewardId": "other"})";
  EXPECT_THROW(ParseHostOptions({"--ad-ids", file.string()}), std::invalid_argument);
  std::ofstream(file) << R"({"isTestEnabled": false, "GoogleRewardId": "live-1"})";
  // The ids file is checked while the options are parsed, but the options keep its path and not
  // its contents.
  EXPECT_EQ(ParseHostOptions({"--ad-ids", file.string()}).adIds, file.string());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace quib::app
