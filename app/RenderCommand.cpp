/*
 * Makes one video by playing the other side of the host protocol inside this process. RunRender
 * checks the inputs, then gives RunHost two streams: reading the first calls Driver::Next through
 * LineSource, and what is written to the second collects in LineSink. Driver takes in the waiting
 * answers before its stage machine picks the next line, so each step rests on what came back
 * earlier. After the session, RunRender turns the interrupt, the failure text or the shared
 * video's path into an exit status, an exception or a published file.
 */
#include "app/RenderCommand.h"

#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

#include "app/CommandLine.h"
#include "app/HostSession.h"
#include "app/Interrupt.h"
#include "app/OutputFile.h"
#include "app/Setup.h"
#include "engine/assets/ImageHeader.h"
#include "engine/assets/TextureError.h"
#include "engine/core/Log.h"
#include "shell/records/UserData.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The host protocol's input, one line each time the session asks for one.
class LineSource : public std::streambuf {
 public:
  // `next` gives a line without its newline, or nothing to end the input.
  explicit LineSource(std::function<std::optional<std::string>()> next) : next_(std::move(next)) {}

 protected:
  // Runs when the get area is used up. Fetching a line only then lets Driver see the answers to
  // one line before it chooses the next, and lets buffer_ be replaced without pulling characters
  // from under the reader.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::optional<std::string> line = next_();
    if (!line) return traits_type::eof();
    // The newline marks the line's end for the reader and keeps the buffer non-empty, so reading
    // *gptr() below is valid even for an empty line.
    buffer_ = *line + "\n";
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::function<std::optional<std::string>()> next_;
  std::string buffer_;
};

// The host protocol's output, in whole lines. Host calls posted to the UI
// thread write from there, so it takes a lock.
class LineSink : public std::streambuf {
 public:
  // Hands over the finished lines and leaves the queue empty. Text after the last newline stays in
  // partial_ until its own newline comes.
  std::deque<std::string> Take() {
    std::lock_guard lock(mutex_);
    std::deque<std::string> lines;
    lines.swap(lines_);
    return lines;
  }

 protected:
  // No put area is set, so single characters arrive here and take the same path as blocks. The
  // lock is left to xsputn: the mutex is not recursive, and taking it here as well would deadlock.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] == '\n') {
        lines_.push_back(std::move(partial_));
        // A moved-from string holds an unspecified value, so it is cleared before the next line
        // grows in it.
        partial_.clear();
      } else {
        partial_ += s[i];
      }
    }
    return n;
  }

 private:
  std::mutex mutex_;
  std::string partial_;
  std::deque<std::string> lines_;
};

struct MediaFacts {
  double seconds = 0;  // the container's length; 0 when it does not say
  bool hasAudio = false;
};

// Gives nothing when the file cannot be opened as media; avformat_open_input frees the context
// itself then, so there is nothing to close. A failed stream probe still gives facts, with the
// length left at 0.
std::optional<MediaFacts> ProbeMedia(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  MediaFacts facts;
  if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0)
    facts.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  facts.hasAudio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  avformat_close_input(&format);
  return facts;
}

// The result may be 0, when the container states no length; the Recording stage allows for that.
double SongSeconds(const std::string& path) {
  const auto facts = ProbeMedia(path);
  if (!facts) throw UsageError("--song: '" + path + "' is no song that can be read");
  if (!facts->hasAudio) throw UsageError("--song: '" + path + "' holds no sound");
  return facts->seconds;
}

// A photo the app could not decode would leave the theme's own picture in
// its place without a word: refused before the session, as a bad song is.
void CheckPhoto(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  try {
    engine::ImageHeader::Read(bytes, path);
  } catch (const engine::TextureError& e) {
    throw UsageError("--photos: '" + path + "' is no picture that can be read (" + e.Reason() + ")");
  }
}

std::string ReadText(const std::string& option, const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw UsageError(option + ": cannot read '" + path + "'");
  std::ostringstream text;
  text << f.rdbuf();
  return text.str();
}

// A bar on a terminal, else a line at every tenth.
class RenderProgress {
 public:
  RenderProgress(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
  // For example, fraction 0.5 with 75.4 seconds left shows 50%, a bar of 15 '#' and 15 '-', and
  // "1:15 left".
  void Show(double fraction, double fps, double secondsLeft) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int percent = static_cast<int>(fraction * 100);
    const int left = static_cast<int>(secondsLeft + 0.5);
    char tail[64];
    std::snprintf(tail, sizeof tail, "%3d%%  %5.1f fps  %d:%02d left", percent, fps, left / 60, left % 60);
    if (terminal_) {
      const int filled = static_cast<int>(30 * fraction);
      err_ << "\r[" << std::string(filled, '#') << std::string(30 - filled, '-') << "] " << tail << std::flush;
      shown_ = true;
    } else if (percent / 10 > lastTenth_) {
      // Starting from -1, the first call prints even at 0%. After that 19% stays silent and 20%
      // prints, and a jump from 8% to 35% prints one line.
      lastTenth_ = percent / 10;
      err_ << "quib render: " << tail << "\n" << std::flush;
    }
  }
  // Ends the bar's line once; clearing shown_ makes a second call harmless. RunRender calls it
  // again after the session, so a bar cut short by a failure does not share its line with the
  // message.
  void Done() {
    if (terminal_ && shown_) err_ << "\n";
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  bool shown_ = false;
  int lastTenth_ = -1;
};

// The choices from the command line. Driver keeps a reference to this, so it must outlive the
// driver. An unset theme leaves the choice to the number of photos.
struct RenderRequest {
  int templateId = 0;
  std::string song;
  std::vector<std::string> photos;
  std::optional<std::string> lyrics;
  std::optional<int> theme;
  double songSeconds = 0;
};

// The host app and the user, one protocol line at a time. Each answer of the
// session to a line is in its output before the next line is asked for.
class Driver {
 public:
  Driver(const RenderRequest& r, LineSink& sink, std::string catalogue, RenderProgress& progress,
         std::ostream* transcript)
      : r_(r), sink_(sink), catalogue_(std::move(catalogue)), progress_(progress), transcript_(transcript) {}

  // Answers are read first because they may carry the failure or the scene number that the rest
  // depends on. Returning nothing ends the session's input: after an interrupt, after a failure,
  // or once the quit line has gone out.
  std::optional<std::string> Next() {
    Read();
    if (InterruptGuard::Requested()) return std::nullopt;
    if (!failure_.empty() || done_) return std::nullopt;
    std::optional<std::string> line = Step();
    if (line && transcript_) *transcript_ << "> " << *line << "\n" << std::flush;
    return line;
  }

  const std::string& failure() const { return failure_; }
  bool refused() const { return refused_; }  // the failure is a bad input
  const std::string& sharedVideo() const { return sharedVideo_; }

 private:
  static constexpr const char* kRateUsPanel = "DialogCanvas/RateUsPanel";
  // The stages are passed in this order and none is skipped. A stage that has nothing to send
  // calls Step again after moving on, so one call to Next still yields a line.
  enum class Stage {
    Launch, WaitEditor, Catalogue, UserData, WaitReady, Export, WaitExport, Recording, Saved, Prompt, WaitShare,
    BackInEditor
  };

  // Turns the session's answers into the state Step looks at. The newest value wins: a later
  // answer replaces the scene, the inspected object or the path kept from an earlier one.
  void Read() {
    for (auto& line : sink_.Take()) {
      if (transcript_) *transcript_ << "< " << line << "\n";
      // With exceptions off, text that is not JSON gives a discarded value, which is no object and
      // is passed over below.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_object()) continue;
      if (j.contains("scene") && j["scene"].is_number()) scene_ = j["scene"].get<int>();
      if (auto it = j.find("inspect"); it != j.end() && it->is_string()) inspected_[it->get<std::string>()] = j["object"];
      if (auto it = j.find("call"); it != j.end() && it->is_string()) {
        const std::string call = it->get<std::string>();
        const Json args = j.value("args", Json::array());
        if (call == "QuibVideoSaved" && !args.empty() && args[0].is_string()) saved_ = args[0].get<std::string>();
        if (call == "QuibSavedFailed") failure_ = "the app could not save the video";
        if (call == "QuibShareActivity" && !args.empty() && args[0].is_string())
          sharedVideo_ = args[0].get<std::string>();
      }
    }
  }

  // A field of a component of an inspected object, or null.
  Json Field(const std::string& object, const std::string& type, const std::string& name) const {
    // Looks at the last answer kept for `object`, which may date from an earlier round of polling.
    // Null covers an object not yet asked for, one that was not found, and a missing component or
    // field.
    auto it = inspected_.find(object);
    if (it == inspected_.end() || !it->second.is_object()) return nullptr;
    for (auto& c : it->second.value("components", Json::array()))
      if (c.value("type", "") == type && c.contains(name)) return c[name];
    return nullptr;
  }

  static std::string Message(const std::string& to, const std::string& method, const std::string& arg) {
    // dump() without an indent escapes newlines inside strings, so lyrics or a catalogue of many
    // lines still travel as one protocol line.
    return Json{{"to", to}, {"method", method}, {"arg", arg}}.dump();
  }
  // The driver's clock counts the frames it has asked for, 30 to a second, and not wall time, so
  // the timeouts do not depend on the machine's speed. 0.5 s adds 15 frames; 0.25 s adds
  // llround(7.5) = 8.
  std::string Advance(double seconds) {
    frames_ += static_cast<int64_t>(std::llround(seconds * 30));
    return Json{{"advance", seconds}}.dump();
  }
  // Asks for these objects in turn, then advances; true once all were asked.
  std::optional<std::string> Poll(const std::vector<std::string>& objects, double advance) {
    // With three objects, four calls make a round: three inspects, then one advance that also
    // starts the next round.
    if (pollAt_ < objects.size()) return Json{{"inspect", objects[pollAt_++]}}.dump();
    pollAt_ = 0;
    return Advance(advance);
  }
  // Strictly more than `seconds` since the stage was entered: Past(1.0) needs at least 31 frames.
  bool Past(double seconds) const { return frames_ - stageStart_ > static_cast<int64_t>(seconds * 30); }
  // Every change of stage goes through here. Setting stage_ alone would leave the timeout counting
  // from the stage before, and the polling in the middle of a round.
  void Enter(Stage s) {
    stage_ = s;
    stageStart_ = frames_;
    pollAt_ = 0;
  }
  // `why` must not be empty: an empty failure_ reads as no failure. The empty return ends the
  // session's input, and RunRender reports the text.
  std::optional<std::string> Fail(std::string why) {
    failure_ = std::move(why);
    return std::nullopt;
  }

  // Builds the record of the user's choices. Paths are made absolute so that they do not depend on
  // the folder they are later opened from.
  std::string UserData() const {
    Theme data;
    data.TemplateId = r_.templateId;
    data.sound = fs::absolute(r_.song).string();
    std::string joined;
    // Photos are joined by '?': /p/a.jpg and /p/b.jpg become "/p/a.jpg?/p/b.jpg".
    for (auto& p : r_.photos) joined += (joined.empty() ? "" : "?") + fs::absolute(p).string();
    data.image = joined;
    // Without --theme, one photo gives "0" and several give "-1".
    data.ThemeId = std::to_string(r_.theme.value_or(r_.photos.size() > 1 ? -1 : 0));
    if (r_.lyrics) data.lyricsContent = ReadText("--lyrics", *r_.lyrics);
    return data.ToJson();
  }

  // Chooses the next line for the current stage. Waiting stages test their goal first, then the
  // timeout, and only then poll or advance, so a goal reached at the last moment still counts.
  std::optional<std::string> Step() {
    switch (stage_) {
      case Stage::Launch:
        Enter(Stage::WaitEditor);
        return Message("LaunchApp", "CallQuibAndroidScreen", "0");
      case Stage::WaitEditor:
        if (scene_ == 1) {
          Enter(Stage::Catalogue);
          return Step();
        }
        if (Past(30)) return Fail("the editor did not open");
        return Poll({""}, 0.5);
      case Stage::Catalogue:
        // Only a position from 0 needs the list; -1 or no --theme goes straight on.
        if (r_.theme && *r_.theme >= 0) {
          // The theme list is the app's own: a position past it is refused
          // before the choices go in, as the other inputs are.
          const Json themes = Field("ThemeManager", "ThemeManager", "lstOFThemePrefab");
          if (!themes.is_array()) {
            // The first pass asks and stays in this stage, so the answer is in inspected_ at the
            // next call. If there is still no list then, asking again is not tried.
            if (askedThemes_) return Fail("the editor shows no theme list");
            askedThemes_ = true;
            return Json{{"inspect", "ThemeManager"}}.dump();
          }
          // Positions count from 0: with 12 themes, 11 passes and 12 is refused. Setting refused_
          // makes RunRender report a wrong command line instead of failed work.
          if (static_cast<size_t>(*r_.theme) >= themes.size()) {
            refused_ = true;
            return Fail("--theme: " + std::to_string(*r_.theme) + " is past the app's " +
                        std::to_string(themes.size()) + " themes (0 to " + std::to_string(themes.size() - 1) +
                        ", or -1 for none)");
          }
        }
        Enter(Stage::UserData);
        // Without a catalogue there is nothing to load, so the user data goes out in this same
        // call.
        if (catalogue_.empty()) return Step();
        return Message("LoadJsonData", "LoadJson", catalogue_);
      case Stage::UserData:
        Enter(Stage::WaitReady);
        return Message("CategoryManagement", r_.photos.size() > 1 ? "OnLoadUserDataWithMultiple" : "OnLoadUserData",
                       UserData());
      case Stage::WaitReady: {
        // These five values come from earlier inspects and are null on the first pass; each round
        // of polling renews them.
        const Json playing = Field("AudioHelperMain", "AudioSource", "runtime");
        const bool songPlays = playing.is_object() && playing.value("playing", false);
        const Json placed = Field("SettingController", "SettingController", "selectedTemplate");
        const Json shown = Field("SettingController", "SettingController", "lastSelectedTemplate");
        const Json fromBundle = Field("ExportController", "ExportController", "shouldLoadPartileFromBundle");
        const Json toUnlock = Field("ExportController", "ExportController", "lyricTemplateToUnlock");
        // The photos are in their slots a third of a second after the song starts.
        if (songPlays && !placed.is_null() && Past(1.0)) {
          // The bundle flag decides which field names the template on show. For template 7 without
          // the flag, `shown` must equal 7; a null equals no number, so it counts as the wrong
          // template.
          const bool bundle = fromBundle.is_boolean() && fromBundle.get<bool>();
          const bool right = bundle ? toUnlock == r_.templateId : shown == r_.templateId;
          if (!right)
            return Fail("template " + std::to_string(r_.templateId) +
                        " is not one the user can choose (unknown or locked): the preview shows template " +
                        (bundle ? toUnlock.dump() : shown.dump()));
          Enter(Stage::Export);
          return Advance(0.5);
        }
        if (Past(30)) return Fail("the preview did not start (no song playing or no template on show)");
        return Poll({"AudioHelperMain", "SettingController", "ExportController"}, 0.25);
      }
      case Stage::Export:
        Enter(Stage::WaitExport);
        // Drops the scene number known before the click, so only a fresh report of scene 2 can end
        // the wait.
        scene_ = -1;
        return Json{{"click", "EditorCanvas/TopBar/ExportButton"}}.dump();
      case Stage::WaitExport:
        if (scene_ == 2) {
          Enter(Stage::Recording);
          // Wall time serves the frame rate and the time left only; progress itself is counted in
          // frames.
          started_ = std::chrono::steady_clock::now();
          return Step();
        }
        if (Past(5)) return Fail("the export did not start");
        return Poll({""}, 0.25);
      case Stage::Recording: {
        // 450 frames since the stage began are 15 s, half of a 30 s song. On the first pass no
        // frame has been asked for, so the rate and the time left both show as 0.
        const double done = static_cast<double>(frames_ - stageStart_) / 30;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        const double fps = wall > 0 ? (frames_ - stageStart_) / wall : 0;
        // The save call from the app ends the recording, not the song's length being reached.
        if (saved_) {
          progress_.Show(1, fps, 0);  // the whole recording's rate
          progress_.Done();
          Enter(Stage::Saved);
          return Step();
        }
        // The lower bound keeps the division below defined when the container gave no length.
        const double total = std::max(r_.songSeconds, 0.001);
        // With 15 s of a 30 s song done at 60 fps, 15 * 30 / 60 = 7.5 s remain.
        progress_.Show(done / total, fps, fps > 0 ? (total - done) * 30 / fps : 0);
        // A 30 s song is given up only after more than 90 s of advanced time without a save call.
        if (Past(r_.songSeconds + 60)) return Fail("the video was not saved");
        return Advance(0.5);
      }
      case Stage::Saved:
        Enter(Stage::Prompt);
        return Message("DialogManager", "OnStopCapturing", "ads");
      case Stage::Prompt: {
        // The share call can come without any prompt, and Read records it whatever the stage.
        if (!sharedVideo_.empty()) {
          Enter(Stage::WaitShare);
          return Step();
        }
        // The user declines the rate-us prompt when it shows; a later export
        // goes to the share screen without one.
        if (promptShown_) {
          // Reached on the call after the panel was seen, when the half second asked for below has
          // gone out.
          Enter(Stage::WaitShare);
          return Json{{"click", std::string(kRateUsPanel) + "/LaterButton"}}.dump();
        }
        const auto panel = inspected_.find(kRateUsPanel);
        // A panel that was found may still be hidden, so being present is not enough: only an
        // active one is answered.
        if (panel != inspected_.end() && panel->second.is_object() && panel->second.value("activeInHierarchy", false)) {
          promptShown_ = true;  // it grows in before its buttons take a tap
          return Advance(0.5);
        }
        if (Past(10)) return Fail("the share screen was never opened");
        return Poll({kRateUsPanel}, 0.25);
      }
      case Stage::WaitShare:
        if (!sharedVideo_.empty()) {
          Enter(Stage::BackInEditor);
          // Forgets the scene again, so that the return to the editor has to be reported anew.
          scene_ = -1;
          return Step();
        }
        if (Past(10)) return Fail("the share screen was never opened");
        return Advance(0.5);
      case Stage::BackInEditor:
        // The app is back in the editor once the share screen opens; the
        // session ends there, as the user's would.
        if (scene_ == 1 || Past(5)) {
          // A timeout is no failure here, because the shared video's path is already known. done_
          // ends the input should the session ask for another line after quit.
          done_ = true;
          return Json{{"quit", true}}.dump();
        }
        return Poll({""}, 0.25);
    }
    return std::nullopt;
  }

  const RenderRequest& r_;
  LineSink& sink_;
  std::string catalogue_;
  RenderProgress& progress_;
  std::ostream* transcript_;
  Stage stage_ = Stage::Launch;
  // Both count frames at 30 a second; stageStart_ is the value of frames_ at the last Enter.
  int64_t frames_ = 0, stageStart_ = 0;
  size_t pollAt_ = 0;
  // -1 means not reported since the last reset; it matches neither of the numbers Step waits for,
  // 1 and 2.
  int scene_ = -1;
  std::map<std::string, Json> inspected_;
  // Only its presence is tested; the file that gets published is the one in sharedVideo_.
  std::optional<std::string> saved_;
  std::string sharedVideo_;
  std::string failure_;
  bool done_ = false, promptShown_ = false, askedThemes_ = false, refused_ = false;
  std::chrono::steady_clock::time_point started_;
};

// The app's error lines of the run, the last few, so a failed render says why
// without --log. Lines come from any of the app's threads.
class ErrorLines {
 public:
  // The sink may be called from another thread as soon as it is added, so the mutex and the queue
  // must exist by then. Members are built in the order they are declared, which is why token_
  // comes last.
  ErrorLines()
      : token_(engine::Log::AddSink([this](std::string_view line) {
          // Leaving out the first letter matches both "Error" and "error".
          if (line.find("rror") == std::string_view::npos && !line.starts_with("LoadMusic EX")) return;
          if (line.find("No fill") != std::string_view::npos) return;  // no ad fills here, by our choice
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
          // The sixth line pushes out the oldest, so the latest five remain.
          if (lines_.size() > kKept) lines_.pop_front();
        })) {}
  // The sink captures `this`, so it is taken out before the members it uses are destroyed.
  ~ErrorLines() { engine::Log::RemoveSink(token_); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  // The failure followed by what the app logged about it.
  std::string Explain(const std::string& failure) const {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return failure + " (the app logged no error; run with --log to see all it did)";
    std::string text = failure + "; the app logged:";
    for (auto& line : lines_) text += "\n  " + line;
    return text;
  }

 private:
  static constexpr size_t kKept = 5;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  int token_;
};

// Empty parts are dropped: "a.jpg,,b.jpg," gives two photos. A path that itself contains a comma
// cannot be given.
std::vector<std::string> SplitPhotos(const std::string& list) {
  std::vector<std::string> photos;
  std::string part;
  std::istringstream in(list);
  while (std::getline(in, part, ','))
    if (!part.empty()) photos.push_back(part);
  return photos;
}

}  // namespace

// Checks the inputs, sets up the folders and streams, runs the session and publishes the result. A
// bad input throws UsageError and failed work throws std::runtime_error, both inside the function
// handed to RunCommand.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string templateText, song, photos, outPath, scenes, localTime;
  std::optional<std::string> lyrics, theme, dataDir, cacheDir, transcriptPath;
  bool overwrite = false, log = false;
  CommandLine cli("render",
                  {"--template ID --song SONG --photos P1[,P2...] [--lyrics FILE] [--theme N] --out OUT.mp4"},
                  "Makes the video the app makes: opens the editor as the host app does, hands it the\n"
                  "catalogue and the choices (template, song, photos, lyrics as JSON, LRC or SRT, theme),\n"
                  "presses export once the preview plays, and moves the finished video to OUT.mp4.\n"
                  "One photo goes into a theme (default the first); several make a slideshow (no theme).\n"
                  "A single photo always shows in a theme, as in the app: with --theme -1 the photo load\n"
                  "picks one of its own. A position past the app's theme list is refused.");
  cli.Text("--template", "ID", "the template's unique id (a built-in or catalogue template the user may choose)",
           templateText);
  cli.Text("--song", "SONG", "the song file", song);
  cli.Text("--photos", "P1,P2", "the photos, in order, separated by commas", photos);
  cli.Text("--lyrics", "FILE", "lyrics timing: the app's JSON record, LRC or SRT", lyrics);
  cli.Text("--theme", "N",
           "the theme's position in the app's theme list, -1 for none (default 0 with one photo, -1 with several)",
           theme);
  cli.Text("--out", "OUT.mp4", "where the video goes; its folder must exist", outPath);
  cli.Flag("--overwrite", "replace OUT.mp4 when it exists", overwrite);
  cli.Alias("-y", "--overwrite");
  cli.Text("--scenes", "DIR", "the app's scenes folder (default: the one quib was built with)", scenes);
  cli.Text("--data-dir", "DIR", "the app's data folder (default: a fresh one, removed afterwards)", dataDir);
  cli.Text("--cache-dir", "DIR", "the folder for partial files (default: quib-cache-<uid> in the temporary folder)",
           cacheDir);
  cli.Text("--local-time", "T", "the local date and time the run starts at (2024-03-03T14:05:09.042)", localTime);
  cli.Flag("--log", "write the app's log to stderr", log);
  cli.Text("--transcript", "FILE", "write every protocol line, sent (\"> \") and received (\"< \"), to FILE",
           transcriptPath);
  return RunCommand(cli, err, [&]() -> int {
    if (!cli.Parse(args, out)) return 0;
    RenderRequest r;
    // These strings start out empty, so an option that was left out and one given an empty value
    // are refused alike.
    auto need = [](const std::string& value, const char* option) {
      if (value.empty()) throw UsageError(std::string(option) + " is required");
    };
    need(templateText, "--template");
    need(song, "--song");
    need(photos, "--photos");
    need(outPath, "--out");
    r.templateId = static_cast<int>(ParseInteger("--template", templateText, 1, 32767));
    if (!fs::is_regular_file(song)) throw UsageError("--song: no file '" + song + "'");
    r.song = song;
    r.photos = SplitPhotos(photos);
    // A list of nothing but commas passes the check above and ends up here.
    if (r.photos.empty()) throw UsageError("--photos: no photo given");
    for (auto& p : r.photos) {
      if (!fs::is_regular_file(p)) throw UsageError("--photos: no file '" + p + "'");
      CheckPhoto(p);
    }
    if (lyrics && !fs::is_regular_file(*lyrics)) throw UsageError("--lyrics: no file '" + *lyrics + "'");
    r.lyrics = lyrics;
    if (theme) {
      // The sign is taken off so that the number can be checked from 0 up, then put back: "-1" is
      // parsed as 1 and becomes -1, while "-2" becomes -2 and is refused below.
      const bool negative = !theme->empty() && (*theme)[0] == '-';
      const int64_t n = ParseInteger("--theme", negative ? theme->substr(1) : *theme, 0, 32767);
      r.theme = static_cast<int>(negative ? -n : n);
      if (*r.theme < -1) throw UsageError("--theme: a position from 0, or -1 for none");
    }
    std::optional<engine::LocalDateTime> start;
    if (!localTime.empty()) {
      try {
        start = engine::ParseLocalDateTime(localTime);
      } catch (const std::exception& e) {
        throw UsageError(std::string("--local-time: ") + e.what());
      }
    }
    // Made before the session starts, so a bad output path costs no rendering.
    std::unique_ptr<OutputFile> output;
    try {
      output = std::make_unique<OutputFile>(outPath, overwrite);
    } catch (const std::exception& e) {
      throw UsageError(std::string("--out: ") + e.what());
    }
    r.songSeconds = SongSeconds(song);

    HostOptions o;
    o.scenesDir = scenes.empty() ? DefaultScenesDir() : scenes;
    // Puts the app's video into OUT's own folder, where publishing can be a rename. Without
    // absolute(), a bare "out.mp4" would have an empty parent path.
    o.videoDir = fs::absolute(output->Path()).parent_path().string();
    // The app logs always, so a failure can say why; stderr shows it with --log.
    o.log = true;
    o.cacheDir = cacheDir;
    o.localTime = start;
    // No ad ever fills: the user watches none.
    for (const char* format : {"A.banner", "A.interstitial", "A.rewarded", "B.banner", "B.interstitial"})
      o.adPolicies.emplace_back(format, "nofill");
    fs::path freshData;
    if (dataDir) {
      o.dataDir = *dataDir;
    } else {
      std::string pattern = (fs::temp_directory_path() / "quib-render-XXXXXX").string();
      // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder in " + pattern);
      freshData = pattern;
      o.dataDir = pattern;
    }
    // Declared ahead of the driver and the streams, so it is destroyed after them, also when
    // something below throws. `dir` is empty when --data-dir was given, and that folder is left
    // alone. The error code keeps remove_all from throwing out of the destructor.
    struct Cleanup {
      fs::path dir;
      ~Cleanup() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
      }
    } cleanup{freshData};

    const fs::path catalogueFile = fs::path(DefaultReadOnlyDataDir()) / "ParticleJsonOnLoad.json";
    std::string catalogue;
    if (fs::is_regular_file(catalogueFile)) catalogue = ReadText("catalogue", catalogueFile.string());

    InterruptGuard interrupt;
    RenderProgress progress(err, ::isatty(STDERR_FILENO));
    LineSink sink;
    std::ofstream transcript;
    if (transcriptPath) {
      transcript.open(*transcriptPath, std::ios::trunc);
      if (!transcript) throw UsageError("--transcript: cannot write '" + *transcriptPath + "'");
    }
    // From here each object uses earlier ones: the source calls the driver, and the streams point
    // at the source and the sink. Destruction in reverse order keeps those references valid.
    Driver driver(r, sink, catalogue, progress, transcriptPath ? &transcript : nullptr);
    LineSource source([&] { return driver.Next(); });
    std::istream in(&source);
    std::ostream hostOut(&sink);
    // The encoders' own chatter is for --log runs only.
    av_log_set_level(log ? AV_LOG_INFO : AV_LOG_ERROR);
    // Keeps the previous setting, which is put back after the session.
    const bool echo = engine::Log::SetStderr(log);
    ErrorLines appErrors;
    const int status = RunHost(o, in, hostOut, err);
    engine::Log::SetStderr(echo);
    progress.Done();

    std::error_code ec;
    const fs::path video = driver.sharedVideo();
    // The interrupt is looked at first, because it also stops the driver early and would otherwise
    // be reported as a missing video. A video already shared is removed, as it lies outside the
    // fresh data folder.
    if (InterruptGuard::Requested()) {
      if (!video.empty()) fs::remove(video, ec);
      err << "quib render: stopped; nothing was written\n";
      // The shells' convention for a run ended by a signal: SIGINT, number 2, gives 130.
      return 128 + InterruptGuard::Signal();
    }
    // The driver's own reason comes before the general check below, since it says at which point
    // the run stopped.
    if (driver.refused()) throw UsageError(driver.failure());
    if (!driver.failure().empty()) throw std::runtime_error(appErrors.Explain(driver.failure()));
    // A zero status is not enough: the app must also have named a shared video, and that file must
    // exist.
    if (status != 0 || video.empty() || !fs::is_regular_file(video))
      throw std::runtime_error(appErrors.Explain("the app ended without a video"));
    output->Publish(video, [] { return InterruptGuard::Requested(); });
    // The song's container may count an encoder's delay the video does not
    // hold: the length given is the file's own.
    const auto made = ProbeMedia(output->Path().string());
    char seconds[32];
    // Falls back to the song's length when the published file cannot be probed.
    std::snprintf(seconds, sizeof seconds, "%.3f", made ? made->seconds : r.songSeconds);
    err << "quib render: " << output->Path().string() << " (" << seconds << " s)\n";
    return 0;
  });
}

}  // namespace quib::app
