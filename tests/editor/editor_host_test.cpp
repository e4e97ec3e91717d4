// The editor screen under the host front end: what its buttons ask of the
// host app, hosted and standalone, and the slider line.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "engine/core/Log.h"

namespace quib::app {
namespace {

using Json = nlohmann::json;

class EditorHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("quib-editor-host-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data_);
    engine::Log::SetStderr(false);
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    std::filesystem::remove_all(data_);
  }

  // The editor brought up (hosted: the host answers the launch), then `script`.
  void Host(std::vector<std::string> args, const std::string& script) {
    const bool standalone = std::find(args.begin(), args.end(), "--standalone") != args.end();
    for (const char* a : {"--data-dir", "", "--scenes", "", "--cache-dir", ""}) args.push_back(a);
    args[args.size() - 5] = data_.string();
    args[args.size() - 3] = std::string(QUIB_SOURCE_DIR) + "/scenes";
    args[args.size() - 1] = (data_ / "cache").string();
    std::string input = standalone ? "{\"advance\": 0.2}\n"
                                   : "{\"to\": \"LaunchApp\", \"method\": \"CallQuibAndroidScreen\", \"arg\": \"ok\"}\n"
                                     "{\"advance\": 0.2}\n";
    input += script;
    engine::LogCapture capture;
    std::istringstream in(input);
    std::ostringstream out, err;
    RunHost(ParseHostOptions(args), in, out, err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) lines_.push_back(Json::parse(line));
    err_ = err.str();
    log_ = capture.Lines();
  }
  std::vector<Json> Calls(const std::string& name) const {
    std::vector<Json> out;
    for (auto& l : lines_)
      if (l.value("call", "") == name) out.push_back(l);
    return out;
  }
  int IndexOf(const std::string& call, int nth = 0) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].value("call", "") == call && nth-- == 0) return static_cast<int>(i);
    return -1;
  }
  int IndexOfKey(const std::string& key, int nth = 0) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].contains(key) && nth-- == 0) return static_cast<int>(i);
    return -1;
  }
  bool Logged(const std::string& text) const {
    for (auto& l : log_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path data_;
  std::vector<Json> lines_;
  std::string err_;
  std::vector<std::string> log_;
};

constexpr char kPhotos[] = "EditorCanvas/ToolsRow/PhotosButton";
constexpr char kMusic[] = "EditorCanvas/ToolsRow/MusicButton";
constexpr char kExitYes[] = "EditorCanvas/ExitPanel/ExitPanelBox/ExitYesButton";
// The frame panel opened and closed: nothing is highlighted, so the back key asks to exit.
constexpr char kNothingChosen[] =
    "{\"click\": \"EditorCanvas/BottomBar/FramesButton\"}\n{\"advance\": 0.3}\n"
    "{\"click\": \"EditorCanvas/BottomBar/FramesButton\"}\n{\"advance\": 0.3}\n";

TEST_F(EditorHostTest, HostedButtonsOpenTheHostsScreens) {
  Host({"--log"}, std::string("{\"pref\": \"IsLibLoaded\"}\n") +  //
                      "{\"click\": \"" + kPhotos + "\"}\n" +      //
                      "{\"inspect\": \"AudioHelperMain\"}\n" +    //
                      "{\"click\": \"" + kMusic + "\"}\n" +       //
                      kNothingChosen + "{\"back\": true}\n{\"advance\": 0.7}\n" +  // the exit pop-up, at rest
                      "{\"click\": \"" + kExitYes + "\"}\n" +     //
                      "{\"advance\": 0.5}\n{\"inspect\": \"\"}\n{\"advance\": 0.2}\n");
  ASSERT_EQ(err_, "");
  const int pref = IndexOfKey("pref");
  ASSERT_GE(pref, 0);
  EXPECT_EQ(lines_[pref]["value"], "1");

  auto photos = Calls("QuibImageSelectActivity");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0]["thread"], "main");
  EXPECT_TRUE(Logged("Opening gallery.!"));
  const Json& song = lines_[IndexOfKey("inspect")]["object"];
  bool muted = false;
  for (auto& c : song["components"])
    if (c.value("type", "") == "AudioSource") muted = c.value("mute", false);
  EXPECT_TRUE(muted);

  auto music = Calls("QuibMusicListActivity");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["thread"], "ui");

  // The launch's own home call first; the editor's comes 0.6 s after the confirm.
  auto home = Calls("QuibHomeActivity");
  ASSERT_EQ(home.size(), 2u);
  EXPECT_EQ(home[1]["thread"], "ui");
  EXPECT_GT(IndexOf("QuibHomeActivity", 1), IndexOfKey("inspect", 1));
  EXPECT_TRUE(Logged("Android Call Start Main"));
  EXPECT_TRUE(Logged("Loading Banner.!"));
}

TEST_F(EditorHostTest, StandaloneButtonsCallNothing) {
  Host({"--standalone", "--log"}, std::string("{\"click\": \"") + kPhotos + "\"}\n" +  //
                                      "{\"click\": \"" + kMusic + "\"}\n" +             //
                                      "{\"click\": \"EditorCanvas/TopBar/HomeButton\"}\n" +
                                      kNothingChosen + "{\"back\": true}\n{\"advance\": 0.7}\n" +
                                      "{\"click\": \"" + kExitYes + "\"}\n{\"advance\": 1}\n");
  ASSERT_EQ(err_, "");
  for (auto& l : lines_) EXPECT_FALSE(l.contains("call")) << l.dump();
  EXPECT_TRUE(Logged("Opening gallery.!"));
  EXPECT_TRUE(Logged("Android Call Start Main"));
  EXPECT_FALSE(Logged("Loading Banner.!"));
}

TEST_F(EditorHostTest, SliderLineLeavesTheSliderWhereADragWould) {
  const std::string beat = "EditorCanvas/SideColumns/BeatsSlide";
  Host({"--standalone"}, "{\"slider\": \"" + beat + "\", \"value\": 40}\n{\"inspect\": \"" + beat + "\"}\n" +
                             "{\"inspect\": \"ExportController\"}\n" +
                             "{\"slider\": \"" + beat + "\", \"value\": 1000}\n{\"inspect\": \"" + beat + "\"}\n" +
                             "{\"slider\": \"EditorCanvas/TopBar\", \"value\": 1}\n" +
                             "{\"slider\": \"" + beat + "\", \"value\": \"x\"}\n");
  auto value = [&](int nth) {
    for (auto& c : lines_[IndexOfKey("inspect", nth)]["object"]["components"])
      if (c.value("type", "") == "Slider") return c["value"].get<float>();
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(value(0), 40);
  // Its change handler ran: the beat value is stored for the export.
  for (auto& c : lines_[IndexOfKey("inspect", 1)]["object"]["components"])
    if (c.value("type", "") == "ExportController") EXPECT_FLOAT_EQ(c["beatValue"].get<float>(), 40);
  EXPECT_FLOAT_EQ(value(2), 200);  // clamped to the slider's range
  EXPECT_NE(err_.find("slider EditorCanvas/TopBar refused: not a slider"), std::string::npos) << err_;
  EXPECT_NE(err_.find("\"slider\" takes an object path"), std::string::npos) << err_;
}

}  // namespace
}  // namespace quib::app
