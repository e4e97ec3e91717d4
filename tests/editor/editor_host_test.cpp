// The editor screen under the host front end: what its buttons ask of the
// host app, hosted and standalone, and the slider line.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "engine/core/Log.h"
#include "tests/scenes/HostScript.h"

namespace quib::app {
namespace {

using Json = nlohmann::json;

// Each test plays one whole script and then reads the finished transcript in t_. State from the
// middle of a run is visible only where the script asks for it with an inspect line.
class EditorHostTest : public test::HostScriptTest {
 protected:
  // The editor brought up (hosted: the host answers the launch), then `script`.
  void Host(std::vector<std::string> args, const std::string& script) {
    // Worked out before the call below, because args is moved from there and the order in which a
    // call's arguments are evaluated is not fixed.
    const bool standalone = std::find(args.begin(), args.end(), "--standalone") != args.end();
    // The qualified name reaches the base class's Host, which this one hides; unqualified, the
    // call would look here first.
    t_ = HostScriptTest::Host(std::move(args), Launch(!standalone) + script);
  }

  test::HostTranscript t_;
};

constexpr char kPhotos[] = "EditorCanvas/ToolsRow/PhotosButton";
constexpr char kMusic[] = "EditorCanvas/ToolsRow/MusicButton";
constexpr char kExitYes[] = "EditorCanvas/ExitPanel/ExitPanelBox/ExitYesButton";
// The frame panel opened and closed: nothing is highlighted, so the back key asks to exit.
constexpr char kNothingChosen[] =
    "{\"click\": \"EditorCanvas/BottomBar/FramesButton\"}\n{\"advance\": 0.3}\n"
    "{\"click\": \"EditorCanvas/BottomBar/FramesButton\"}\n{\"advance\": 0.3}\n";

// One run covers the photo, music and exit buttons in turn. The photo call is expected on the main
// thread, the music and home calls on the ui thread.
TEST_F(EditorHostTest, HostedButtonsOpenTheHostsScreens) {
  Host({"--log"}, std::string("{\"pref\": \"IsLibLoaded\"}\n") +  //
                      "{\"click\": \"" + kPhotos + "\"}\n" +      //
                      "{\"inspect\": \"AudioHelperMain\"}\n" +    //
                      "{\"click\": \"" + kMusic + "\"}\n" +       //
                      kNothingChosen + "{\"back\": true}\n{\"advance\": 0.7}\n" +  // the exit pop-up, at rest
                      "{\"click\": \"" + kExitYes + "\"}\n" +     //
                      "{\"advance\": 0.5}\n{\"inspect\": \"\"}\n{\"advance\": 0.2}\n");
  ASSERT_EQ(t_.err, "");
  const int pref = t_.IndexOfKey("pref");
  // The result is used as an index next, so a missing answer must stop the test here.
  ASSERT_GE(pref, 0);
  EXPECT_EQ(t_.lines[pref]["value"], "1");

  auto photos = t_.Calls("QuibImageSelectActivity");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0]["thread"], "main");
  EXPECT_TRUE(t_.Logged("Opening gallery.!"));
  // The first inspect line comes straight after the photo click, so it shows the song object as
  // that click left it.
  const Json& song = t_.lines[t_.IndexOfKey("inspect")]["object"];
  bool muted = false;
  for (auto& c : song["components"])
    if (c.value("type", "") == "AudioSource") muted = c.value("mute", false);
  // The flag starts false, so a song object without an AudioSource fails here too.
  EXPECT_TRUE(muted);

  auto music = t_.Calls("QuibMusicListActivity");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["thread"], "ui");

  // The launch's own home call first; the editor's comes 0.6 s after the confirm.
  auto home = t_.Calls("QuibHomeActivity");
  ASSERT_EQ(home.size(), 2u);
  EXPECT_EQ(home[1]["thread"], "ui");
  // The script confirms, advances 0.5 s, inspects, then advances 0.2 s. A call due at 0.6 s
  // therefore falls after the second inspect line; one made at once on the confirm would come
  // before it and fail.
  EXPECT_GT(t_.IndexOfCall("QuibHomeActivity", 1), t_.IndexOfKey("inspect", 1));
  EXPECT_TRUE(t_.Logged("Android Call Start Main"));
  EXPECT_TRUE(t_.Logged("Loading Banner.!"));
}

// Presses the same buttons plus Home with no host behind them. The editor still runs its own steps
// and logs them, but no line of the transcript may carry a call.
TEST_F(EditorHostTest, StandaloneButtonsCallNothing) {
  Host({"--standalone", "--log"}, std::string("{\"click\": \"") + kPhotos + "\"}\n" +  //
                                      "{\"click\": \"" + kMusic + "\"}\n" +             //
                                      "{\"click\": \"EditorCanvas/TopBar/HomeButton\"}\n" +
                                      kNothingChosen + "{\"back\": true}\n{\"advance\": 0.7}\n" +
                                      "{\"click\": \"" + kExitYes + "\"}\n{\"advance\": 1}\n");
  ASSERT_EQ(t_.err, "");
  for (auto& l : t_.lines) EXPECT_FALSE(l.contains("call")) << l.dump();
  EXPECT_TRUE(t_.Logged("Opening gallery.!"));
  EXPECT_TRUE(t_.Logged("Android Call Start Main"));
  // This line is logged in the hosted run only, while the one before it appears in both.
  EXPECT_FALSE(t_.Logged("Loading Banner.!"));
}

TEST_F(EditorHostTest, SliderLineLeavesTheSliderWhereADragWould) {
  const std::string beat = "EditorCanvas/SideColumns/BeatsSlide";
  // The three inspect lines are read back by position: 0 is the slider at 40, 1 the export
  // controller, 2 the slider after asking for 1000. The last two slider lines are wrong on
  // purpose, one naming an object that is no slider and one giving text as the value.
  Host({"--standalone"}, "{\"slider\": \"" + beat + "\", \"value\": 40}\n{\"inspect\": \"" + beat + "\"}\n" +
                             "{\"inspect\": \"ExportController\"}\n" +
                             "{\"slider\": \"" + beat + "\", \"value\": 1000}\n{\"inspect\": \"" + beat + "\"}\n" +
                             "{\"slider\": \"EditorCanvas/TopBar\", \"value\": 1}\n" +
                             "{\"slider\": \"" + beat + "\", \"value\": \"x\"}\n");
  // Reads the slider from the nth inspect line, counting from zero. The fallback of -1 matches
  // neither expected value, 40 or 200, so a missing Slider component fails the test.
  auto value = [&](int nth) {
    for (auto& c : t_.lines[t_.IndexOfKey("inspect", nth)]["object"]["components"])
      if (c.value("type", "") == "Slider") return c["value"].get<float>();
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(value(0), 40);
  // Its change handler ran: the beat value is stored for the export.
  for (auto& c : t_.lines[t_.IndexOfKey("inspect", 1)]["object"]["components"])
    if (c.value("type", "") == "ExportController") EXPECT_FLOAT_EQ(c["beatValue"].get<float>(), 40);
  EXPECT_FLOAT_EQ(value(2), 200);  // clamped to the slider's range
  // Bad lines are reported on the error output and do not end the run, so both messages can be
  // checked from the same script.
  EXPECT_NE(t_.err.find("slider EditorCanvas/TopBar refused: not a slider"), std::string::npos) << t_.err;
  EXPECT_NE(t_.err.find("\"slider\" takes an object path"), std::string::npos) << t_.err;
}

}  // namespace
}  // namespace quib::app
