// `quib scene render TEMPLATE.prefab.json`: the built-in template placed as
// the editor places it, with a song and lyrics, drawn at chosen times. The
// pictures show the lyric line due at each time and the beat effects of that
// moment: the frame takes a beat colour at the kicks and rests between them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneCommand.h"
#include "engine/core/Log.h"
#include "tests/support/Capture.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/ZipFiles.h"
#include "tests/support/SyntheticSongs.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

class Png {
 public:
  explicit Png(const fs::path& file) : s_(cairo_image_surface_create_from_png(file.c_str())) {}
  ~Png() { cairo_surface_destroy(s_); }
  bool ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  Rgb At(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
  }

 private:
  cairo_surface_t* s_;
};

class TemplateRenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    stderrWas_ = engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("quib-template-pngs-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    engine::Log::SetStderr(stderrWas_);
  }
  const std::string template_ = std::string(QUIB_SOURCE_DIR) + "/scenes/templates/NeonPulse.prefab.json";
  fs::path dir_;
  bool stderrWas_ = true;
};

std::string At(double t) {
  char name[32];
  std::snprintf(name, sizeof name, "at-%.3f.png", t);
  return name;
}

TEST_F(TemplateRenderTool, EachPictureShowsTheLineDueAndTheBeatOfItsMoment) {
  const quibtest::Song song = quibtest::LoudElectronic();
  quibtest::WriteWav(dir_ / "song.wav", song);
  std::ofstream(dir_ / "lyrics.lrc") << "[00:01.00]First line here\n[00:04.00]And the second\n";

  // Kicks late enough that the song's threshold is settled; a frame at each
  // kick and the two after it, and one halfway to the next kick.
  std::vector<double> kicks, rests;
  for (double k : song.kicks)
    if (k > 5 && k < 9) kicks.push_back(k), rests.push_back(k + 60.0 / 128.0 / 2);
  std::vector<std::string> args = {"render", template_, "--audio", (dir_ / "song.wav").string(),
                                   "--lyrics", (dir_ / "lyrics.lrc").string(), "--out", (dir_ / "out").string()};
  std::vector<double> times = {0.5, 3.5, 5.0};
  for (double k : kicks)
    for (int f = 0; f <= 2; ++f) times.push_back(std::round((k + f / 30.0) * 1000) / 1000);
  for (double r : rests) times.push_back(std::round(r * 1000) / 1000);
  for (double t : times) args.insert(args.end(), {"--at", std::to_string(t)});
  std::ostringstream o, e;
  ASSERT_EQ(RunSceneCommand(args, o, e), 0) << e.str();

  // The same moments without lyrics: what differs is the lyric line alone,
  // and it stays clear of the top tenth and the bottom fifth.
  std::vector<std::string> plain = {"render", template_, "--audio", (dir_ / "song.wav").string(),
                                    "--out", (dir_ / "plain").string(), "--at", "0.5", "--at", "3.5", "--at", "5"};
  ASSERT_EQ(RunSceneCommand(plain, o, e), 0) << e.str();
  struct Diff {
    int inside = 0, outside = 0;
  };
  auto diff = [&](double t) {
    Png with(dir_ / "out" / At(t)), without(dir_ / "plain" / At(t));
    EXPECT_TRUE(with.ok() && without.ok());
    Diff d;
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) {
        const Rgb a = with.At(x, y), b = without.At(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24) continue;
        (y >= 128 && y < 1024 ? d.inside : d.outside)++;
      }
    return d;
  };
  const Diff early = diff(0.5), first = diff(3.5), second = diff(5.0);
  EXPECT_EQ(early.inside + early.outside, 0) << "no line is due yet";
  EXPECT_GT(first.inside, 3000) << "the first line shows";
  EXPECT_GT(second.inside, 3000) << "the second line shows";
  EXPECT_EQ(first.outside + second.outside, 0) << "the lines keep clear of the top tenth and the bottom fifth";
  Png one(dir_ / "out" / At(3.5)), two(dir_ / "out" / At(5.0));
  int changed = 0;
  for (int y = 128; y < 1024; y += 2)
    for (int x = 0; x < 720; x += 2) {
      const Rgb a = one.At(x, y), b = two.At(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120;
    }
  EXPECT_GT(changed, 500) << "the second line replaces the first";

  // The frame's top bar: grey at rest, a beat colour in a kick's frames.
  auto coloured = [](const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60; };
  ASSERT_FALSE(kicks.empty());
  int beating = 0;
  for (size_t i = 0; i < kicks.size(); ++i) {
    SCOPED_TRACE(kicks[i]);
    bool lit = false;
    for (int f = 0; f <= 2; ++f) {
      Png at(dir_ / "out" / At(std::round((kicks[i] + f / 30.0) * 1000) / 1000));
      ASSERT_TRUE(at.ok());
      lit = lit || coloured(at.At(360, 28));
    }
    beating += lit;
    Png rest(dir_ / "out" / At(std::round(rests[i] * 1000) / 1000));
    ASSERT_TRUE(rest.ok());
    EXPECT_FALSE(coloured(rest.At(360, 28))) << "between kicks the frame rests";
  }
  EXPECT_EQ(beating, static_cast<int>(kicks.size())) << "every kick colours the frame";
}

// When the first line enters, and again when the slots refill for the next
// lines, the slot that last held a line must not flash a line not yet due.
// Two lyrics differing only in lines 4 and 8 (which those slots hold then)
// must draw the same pictures there.
TEST_F(TemplateRenderTool, NoLaterLineFlashesWhenTheSlotsStartOver) {
  quibtest::WriteWav(dir_ / "song.wav", quibtest::LoudElectronic());
  auto lyrics = [&](const std::string& name, const std::string& fourth, const std::string& eighth) {
    const std::string lines[] = {"One", "Two", "Three", fourth, "Five", "Six", "Seven", eighth};
    std::ofstream out(dir_ / name);
    for (int i = 0; i < 8; ++i) out << "[00:0" << 1 + i / 2 << (i % 2 ? ".50]" : ".00]") << lines[i] << "\n";
  };
  lyrics("a.lrc", "Four", "Eight");
  lyrics("b.lrc", "WWWWWWWWW WWWWW", "MMMMMMMMM MMMMM");
  // A frame or two into the first line, into line 4 (due at 2.5 s) and into
  // the refill at line 5 (due at 3 s; its state starts a frame after the
  // closing one).
  const double firstLine = 1.1, fourthLine = 2.6, refill = 3.133;
  for (const char* name : {"a", "b"}) {
    std::vector<std::string> args = {"render", template_, "--audio", (dir_ / "song.wav").string(), "--lyrics",
                                     (dir_ / (std::string(name) + ".lrc")).string(), "--out", (dir_ / name).string()};
    for (double t : {firstLine, fourthLine, refill}) args.insert(args.end(), {"--at", std::to_string(t)});
    std::ostringstream o, e;
    ASSERT_EQ(RunSceneCommand(args, o, e), 0) << e.str();
  }
  auto differing = [&](double t) {
    Png a(dir_ / "a" / At(t)), b(dir_ / "b" / At(t));
    EXPECT_TRUE(a.ok() && b.ok());
    int n = 0;
    for (int y = 128; y < 1024; ++y)
      for (int x = 0; x < 720; ++x) {
        const Rgb p = a.At(x, y), q = b.At(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
      }
    return n;
  };
  EXPECT_GT(differing(fourthLine), 3000) << "the two lyrics' fourth lines look different";
  EXPECT_EQ(differing(firstLine), 0) << "line 4 shows as line 1 enters";
  EXPECT_EQ(differing(refill), 0) << "line 8 shows as line 5 enters";
}

// The sample bundle's card: each line enters its own slot in turn, alone,
// from the bundle's own state clips.
TEST_F(TemplateRenderTool, ABundlesTemplateStepsItsLinesThroughTheirSlots) {
  quibtest::WriteWav(dir_ / "song.wav", quibtest::LoudElectronic());
  std::ofstream(dir_ / "lyrics.lrc") << "[00:01.00]The first line\n[00:02.00]The second line\n"
                                        "[00:03.00]The third line\n[00:04.00]The fourth line\n";
  const std::vector<double> times = {0.5, 1.7, 2.7, 3.7, 4.7, 1.1};
  std::vector<std::string> args = {"render", QUIB_SAMPLE_BUNDLE, "--audio", (dir_ / "song.wav").string(),
                                   "--lyrics", (dir_ / "lyrics.lrc").string(), "--out", (dir_ / "out").string()};
  for (double t : times) args.insert(args.end(), {"--at", std::to_string(t)});
  std::ostringstream o, e;
  ASSERT_EQ(RunSceneCommand(args, o, e), 0) << e.str();
  EXPECT_EQ(e.str().find("is not a clip of"), std::string::npos) << e.str();

  // Dark ink on the light card, in each of the four slots (66 px bands).
  auto inkInSlots = [&](double t) {
    Png at(dir_ / "out" / At(t));
    EXPECT_TRUE(at.ok());
    std::vector<int> ink;
    for (int centre : {205, 275, 345, 415}) {
      int n = 0;
      for (int y = centre - 30; y < centre + 30; ++y)
        for (int x = 70; x < 650; ++x) {
          const Rgb c = at.At(x, y);
          n += c.r + c.g + c.b < 300;
        }
      ink.push_back(n);
    }
    return ink;
  };
  const std::vector<int> early = inkInSlots(0.5);
  EXPECT_EQ(early, std::vector<int>(4, 0)) << "no line is due yet";
  for (int line = 0; line < 4; ++line) {
    SCOPED_TRACE(line);
    const std::vector<int> ink = inkInSlots(times[line + 1]);
    for (int slot = 0; slot < 4; ++slot)
      if (slot == line) EXPECT_GT(ink[slot], 300) << "the due line shows in its slot";
      else EXPECT_EQ(ink[slot], 0) << "slot " << slot << " is empty";
  }
  // As the first line enters, the later slots (already holding their lines) stay hidden.
  const std::vector<int> entering = inkInSlots(1.1);
  EXPECT_EQ(std::vector<int>(entering.begin() + 1, entering.end()), std::vector<int>(3, 0));
}

// The photos show under either kind of template (whose camera clears its
// texture transparent), one after the other over the song.
TEST_F(TemplateRenderTool, ThePhotosShowUnderTheTemplateInTurn) {
  const quibtest::Song song = quibtest::LoudElectronic();
  quibtest::WriteWav(dir_ / "song.wav", song);
  std::string photos;
  for (const auto& [name, argb] : {std::pair{"red.png", 0xffe02020u}, {"green.png", 0xff20c040u}}) {
    quib::test::Pattern flat{16, 16, std::vector<uint32_t>(256, argb)};
    quib::test::WriteBytes((dir_ / name).string(), quib::test::EncodePhoto(flat, quib::test::PhotoFormat::Png));
    photos += (photos.empty() ? "" : ",") + (dir_ / name).string();
  }
  const double early = 2, late = std::floor(song.Seconds()) - 2;
  for (const std::string& file : {template_, std::string(QUIB_SAMPLE_BUNDLE)}) {
    SCOPED_TRACE(file);
    fs::remove_all(dir_ / "out");
    std::vector<std::string> args = {"render", file, "--audio", (dir_ / "song.wav").string(), "--photos", photos,
                                     "--at", std::to_string(early), "--at", std::to_string(late),
                                     "--out", (dir_ / "out").string()};
    std::ostringstream o, e;
    ASSERT_EQ(RunSceneCommand(args, o, e), 0) << e.str();
    // Low in the frame, where neither template draws.
    for (const auto& [t, red] : {std::pair{early, true}, {late, false}}) {
      Png at(dir_ / "out" / At(std::round(t * 1000) / 1000));
      ASSERT_TRUE(at.ok());
      const Rgb c = at.At(360, 1180);
      EXPECT_GT(red ? c.r : c.g, 150) << t << " s: " << c.r << "," << c.g << "," << c.b;
      EXPECT_LT(red ? c.g : c.r, 80) << t << " s: " << c.r << "," << c.g << "," << c.b;
    }
  }
}

using quib::test::Capture;

TEST_F(TemplateRenderTool, TheVideoShowsWhatThePicturesShow) {
  quibtest::WriteWav(dir_ / "song.wav", quibtest::LoudElectronic());
  std::ofstream(dir_ / "lyrics.lrc") << "[00:01.00]First line here\n";
  const std::string song = (dir_ / "song.wav").string(), lyrics = (dir_ / "lyrics.lrc").string();
  const fs::path video = dir_ / "t.mp4";
  std::ostringstream o, e;
  ASSERT_EQ(RunSceneCommand({"render", template_, "--audio", song, "--lyrics", lyrics, "--seconds", "4", "--out",
                             video.string()},
                            o, e),
            0)
      << e.str();
  EXPECT_EQ(o.str(), video.string() + "\n");
  EXPECT_NE(Capture("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + video.string() + "'")
                .find("h264,720,1280"),
            std::string::npos);
  const double seconds = std::stod(
      Capture("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + video.string() + "'"));
  EXPECT_NEAR(seconds, 4.0, 0.1);

  ASSERT_EQ(RunSceneCommand({"render", template_, "--audio", song, "--lyrics", lyrics, "--at", "3", "--out",
                             (dir_ / "pngs").string()},
                            o, e),
            0)
      << e.str();
  // Frame 90 of the video is the picture at 3 s, up to the encoder's loss:
  // compared where the lyric line is.
  Capture("ffmpeg -v error -y -i '" + video.string() + "' -vf 'select=eq(n\\,90)' -frames:v 1 '" +
          (dir_ / "frame.png").string() + "'");
  Png frame(dir_ / "frame.png"), picture(dir_ / "pngs" / At(3));
  ASSERT_TRUE(frame.ok() && picture.ok());
  double total = 0;
  int n = 0;
  for (int y = 700; y < 880; y += 2)
    for (int x = 0; x < 720; x += 2, ++n) {
      const Rgb a = frame.At(x, y), b = picture.At(x, y);
      total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  EXPECT_LT(total / (n * 3.0), 10.0) << "a missing line would differ by about 35";
}

TEST_F(TemplateRenderTool, RefusesWhatATemplateCannotTake) {
  struct Bad {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  std::vector<Bad> bad = {
      {{"render", template_, "--out", "x"}, 2, "give at least one --at SECONDS, or --audio SONG for a video"},
      {{"render", template_, "--at", "1", "--seconds", "2", "--out", "x"}, 2, "--seconds is the length of a video"},
      {{"render", template_, "--audio", "s.wav", "--out", "x.png"}, 2, "--out must name an .mp4 file"},
      {{"render", template_, "--at", "1", "--audio", "/nope.wav", "--out", "x"}, 1, "no song file '/nope.wav'"},
      {{"render", template_, "--at", "1", "--photos", "a.jpg", "--out", "x"}, 1, "no photo file 'a.jpg'"},
      {{"render", std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json", "--at", "1", "--lyrics", "l.lrc",
        "--out", "x"},
       2,
       "--lyrics and --photos go with a template"},
      {{"render", template_, "--at", "1", "--object", "Card", "--out", "x"}, 2, "--object names an object of a template bundle"},
      {{"render", QUIB_SAMPLE_BUNDLE, "--at", "1", "--object", "Card", "--out", "x"}, 1, "has no object 'Card'"},
  };
  // A bundle whose controller names a clip it does not hold: listed, nothing drawn.
  const fs::path broken = dir_ / "broken.bundle";
  quib::test::WriteBytes(broken.string(), quib::test::MakeZip({
      {"manifest.json", R"({"format": 1, "name": "broken", "objects": {"Card": "objects/card.prefab.json"}})"},
      {"objects/card.prefab.json", R"({"name": "Card", "components": [{"type": "RectTransform"},
        {"type": "Animator", "controller": {"asset": "animation/lines.controller.json"}}]})"},
      {"animation/lines.controller.json",
       R"({"type": "AnimatorController", "states": [{"name": "S1", "clip": "animation/S1.anim.json"}]})"}}));
  bad.push_back({{"render", broken.string(), "--at", "1", "--out", (dir_ / "x").string()},
                 1,
                 "state 'S1': " + broken.string() + ": the bundle holds no 'animation/S1.anim.json'"});
  std::ofstream(dir_ / "notes.wav") << "not a song";
  bad.push_back({{"render", template_, "--at", "1", "--audio", (dir_ / "notes.wav").string(), "--out",
                  (dir_ / "x").string()},
                 1,
                 "could not be played"});
  for (const auto& b : bad) {
    std::ostringstream o, e;
    EXPECT_EQ(RunSceneCommand(b.args, o, e), b.status) << e.str();
    EXPECT_NE(e.str().find(b.says), std::string::npos) << e.str();
  }
}

}  // namespace
}  // namespace quib::app
