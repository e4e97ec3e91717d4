/*
 * Turns command-line arguments into checked HostOptions and runs the engine as a session driven by
 * JSON lines. HostCommand parses and checks the options; RunHost hands them to a Session, whose
 * Run sets up the platform, the ads and the preferences, starts the engine inside them and undoes
 * the shared settings at the end. Input lines go to Handle, which answers at once or passes
 * something to the engine. On the fixed clock, time moves only when a line asks for it; on the
 * wall clock, a loop keeps running frames while a second thread reads the input.
 */
#include "app/HostSession.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/HostScreen.h"
#include "app/CommandLine.h"
#include "app/RunFolders.h"
#include "app/Setup.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"
#include "ads/ADManager.h"
#include "ads/AdUnitIds.h"
#include "platform/ads/AdSdk.h"
#include "shell/APPMANAGER.h"
#include "shell/PackageManager.h"
#include "shell/Permissions.h"

namespace quib::app {

using Json = nlohmann::json;

namespace {

// The policies of a JSON object, checked whole: a bad key or value throws
// std::invalid_argument naming it.
std::vector<std::pair<std::string, std::string>> AdPolicies(const Json& j) {
  if (!j.is_object()) throw std::invalid_argument("ad policies are a JSON object of \"A.rewarded\": \"fill:3,manual\"");
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [key, value] : j.items()) {
    if (!value.is_string()) throw std::invalid_argument("ad policy " + key + " must be a string");
    platform::ads::Network n;
    platform::ads::Format f;
    // Both parsers are called for their checks; the caller gets the original text, since SetPolicy
    // takes the policy as text. The key comes first because it yields the network that the policy
    // is checked against.
    platform::ads::ParseAdKey(key, n, f);
    platform::ads::ParseAdPolicy(n, value.get<std::string>());
    out.emplace_back(key, value.get<std::string>());
  }
  return out;
}

// --ads: the object itself, or a file holding it.
std::vector<std::pair<std::string, std::string>> ReadAdPolicies(const std::string& text) {
  std::string doc = text;
  // An opening brace anywhere means the text is the JSON itself. Anything else is a path, so even
  // "[]" is looked up as a file.
  if (text.find('{') == std::string::npos) {
    std::ifstream in(text);
    if (!in) throw UsageError("--ads: no JSON object and no readable file: " + text);
    std::stringstream all;
    all << in.rdbuf();
    doc = all.str();
  }
  try {
    return AdPolicies(Json::parse(doc));
  } catch (const Json::exception& e) {
    throw UsageError(std::string("--ads: not JSON: ") + e.what());
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string("--ads: ") + e.what());
  }
}

// The options and the command line that fills them (which keeps references).
struct HostCommand {
  // cli holds references to the fields here, so a copied HostCommand would still fill the first
  // one's fields; it is built and used in place.
  HostOptions o;
  std::string clock = "fixed";
  std::string screen, localTime, ads;
  CommandLine cli{"host", {"[--standalone] [--clock wall|fixed] [--data-dir DIR] [--video-dir DIR] ...", "--list"},
                  "Runs the system as the host app embeds it, speaking the host protocol as JSON lines on\n"
                  "stdin and stdout (docs/host-protocol.md). Engine log lines go to stderr."};

  HostCommand() {
    o.scenesDir = DefaultScenesDir();
    cli.Flag("--standalone", "the development mode: no host calls, the fallbacks run", o.standalone);
    cli.Choice("--clock", {"wall", "fixed"}, "frames at 30 per second, or only when lines ask (default fixed)",
               clock);
    cli.Text("--data-dir", "DIR", "the preferences' folder (default ~/.local/share/quib)", o.dataDir);
    cli.Text("--video-dir", "DIR", "where videos go", o.videoDir);
    cli.Text("--thumb-dir", "DIR", "where thumbnails go", o.thumbDir);
    cli.Text("--bundle-dir", "DIR", "where downloaded bundles go", o.bundleDir);
    cli.Text("--cache-dir", "DIR", "partial files and downloads (default quib-cache-<uid> in the temporary folder)",
             o.cacheDir);
    cli.Text("--scenes", "DIR", "the data root (default the repository's scenes/)", o.scenesDir);
    cli.Text("--read-only-data", "DIR", "the app's read-only data folder with its catalogue (default the build's data/)",
             o.readOnlyDataDir);
    cli.Flag("--log", "switch the configuration's logging on for this run", o.log);
    cli.Integer("--seed", "N", "the random numbers' seed, 0 to 4294967295", o.seed);
    cli.Text("--screen", "WxH", "the screen's size in pixels, 1 to 8192 each (default 720x1280)", screen);
    cli.Text("--product-name", "NAME", "the name the app shows", o.productName);
    cli.Text("--local-time", "2024-03-03T14:05:09.042",
             "the run's local clock starts there and advances with the frame clock (default the system's)", localTime);
    cli.Text("--ads", "POLICY",
             "what each ad does: a JSON object such as {\"A.rewarded\": \"fill:3,manual\"}, or a file holding one",
             ads);
    cli.Choice("--ad-network", {"A", "B"},
               "the network the launch chooses for banners and rewarded ads (default A, as the device does)",
               o.adNetwork);
    cli.Text("--ad-ids", "FILE", "the installation's ad setting: live unit ids, test devices, failed-ad reward (a JSON file outside the "
             "repository; default $QUIB_AD_IDS)",
             o.adIds);
    cli.Flag("--list", "print every method a host message can reach and exit", o.list);
  }

  // False when help was asked for and printed.
  bool Parse(const std::vector<std::string>& args, std::ostream& out) {
    if (!cli.Parse(args, out)) return false;
    o.wallClock = clock == "wall";
    if (!screen.empty()) {
      // The fourth conversion catches trailing text: "720x1280" converts three items and passes,
      // while "720x1280p" converts four and "720x" two, and both are refused.
      int w = 0, h = 0;
      char x = 0, rest = 0;
      if (std::sscanf(screen.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 1 ||
          h < 1 || w > 8192 || h > 8192)
        throw UsageError("--screen takes WIDTHxHEIGHT in pixels (1 to 8192), not '" + screen + "'");
      o.screenWidth = w;
      o.screenHeight = h;
    }
    if (!localTime.empty()) {
      try {
        o.localTime = engine::ParseLocalDateTime(localTime);
      } catch (const engine::ArgumentError& e) {
        throw UsageError(std::string("--local-time: ") + e.what());
      }
    }
    if (!ads.empty()) o.adPolicies = ReadAdPolicies(ads);
    if (o.adIds.empty())
      if (const char* env = std::getenv(kAdIdsEnvironment)) o.adIds = env;
    // Tried on a throwaway APPMANAGER; Run applies the same file again to the run's own asset.
    if (!o.adIds.empty()) {
      APPMANAGER probe;  // read once here, so a bad setting stops the run before it starts
      try {
        ApplyAdIdSetting(probe, o.adIds);
      } catch (const engine::ArgumentError& e) {
        throw UsageError(std::string("--ad-ids: ") + e.what());
      }
    }
    // Without HOME the folder becomes ./.local/share/quib, relative to the working directory.
    if (o.dataDir.empty()) {
      const char* home = std::getenv("HOME");
      o.dataDir = std::string(home ? home : ".") + "/.local/share/quib";
    }
    return true;
  }
};

}  // namespace

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  // Help text goes to a stream that is dropped. When help is asked for, Parse returns early, so
  // the options come back without its later steps for clock, screen, local time, ads and data
  // folder.
  HostCommand h;
  std::ostringstream help;
  h.Parse(args, help);
  return h.o;
}

std::string HostMethodTable() {
  std::string table = "| component | method | argument |\n|---|---|---|\n";
  // Methods are asked of an instance, so one component of each registered type is created to fill
  // a table. Types must be registered beforehand; an empty registry gives just the two header
  // lines.
  for (const auto& type : engine::TypeRegistry::ComponentTypes()) {
    auto component = engine::TypeRegistry::CreateComponent(type);
    engine::MethodTable methods;
    component->Methods(methods);
    for (const auto& m : methods.Entries())
      if (m.host)
        table += "| `" + type + "` | `" + m.name + "` | " + (m.kind == engine::ArgKind::String ? "string" : "none") +
                 " |\n";
  }
  return table;
}

int RunHostCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  HostCommand h;
  return RunCommand(h.cli, err, [&] {
    if (!h.Parse(args, out)) return 0;
    if (h.o.list) {
      RegisterAllTypes();
      out << HostMethodTable();
      return 0;
    }
    return RunHost(h.o, in, out, err);
  });
}

namespace {

// TooLong still consumes its whole line, so the next read starts at the following one. End means
// that not a single character was left.
enum class LineRead { Line, TooLong, End };

// One line without its newline, read in blocks so a line past the bound is
// skipped without ever being held whole.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  char block[1 << 16];
  bool any = false, tooLong = false;
  for (;;) {
    in.getline(block, sizeof block);
    const auto n = static_cast<size_t>(in.gcount());
    any = any || n > 0;
    // getline sets failbit without eofbit when the block fills before a newline; the line then
    // goes on in the next block.
    const bool blockFull = in.fail() && !in.eof();
    const bool ended = !blockFull;
    // For "ab" and a newline, gcount is 3 and 2 bytes are kept; for a last "ab" without one, eof
    // is set and both counted bytes are kept.
    const size_t kept = (ended && !in.eof()) ? n - 1 : n;  // the newline is counted, not stored
    // With failbit left set, the next getline would extract nothing.
    if (blockFull) in.clear();
    if (!tooLong) line.append(block, kept);
    // Tested after each block, so the string holds at most one block beyond the bound. The swap
    // frees its memory, which clear() would keep.
    if (line.size() > kMaxHostLineBytes) {
      tooLong = true;
      std::string().swap(line);
    }
    if (ended) {
      if (!any) return LineRead::End;
      return tooLong ? LineRead::TooLong : LineRead::Line;
    }
  }
}

// The start of a bad line, enough to recognise it.
std::string Excerpt(const std::string& line) {
  constexpr size_t kShown = 120;
  if (line.size() <= kShown) return line;
  // Cuts on a UTF-8 boundary: if bytes 119 and 120 form one character, the cut moves from 120 to
  // 119 and that character is left out whole.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return line.substr(0, cut) + "... (" + std::to_string(line.size()) + " bytes)";
}

// An hour of frames at most per line, as a song is at most an hour long.
constexpr double kMaxAdvanceSeconds = 3600;

// Stands for a skipped line: no line read can hold a newline.
const char kTooLongMark[] = "\n";

// The raw pointers refer to locals of Run, and engine_ and screen_ are set only within its inner
// block, so Frame and Handle may be called only while that block runs.
class Session {
 public:
  Session(const HostOptions& opt, std::ostream& out, std::ostream& err) : opt_(opt), out_(out), err_(err) {}

  // Order matters: the platform, ads, permissions and preferences are in place before AppRun
  // starts, and the inner block ends the run before any of them goes away.
  int Run(std::istream& in) {
    platform::PlatformSettings ps;
    ps.mode = opt_.standalone ? platform::RunMode::Standalone : platform::RunMode::Hosted;
    ps.dataFolder = opt_.dataDir;
    ps.readOnlyDataFolder = opt_.readOnlyDataDir.empty() ? DefaultReadOnlyDataDir() : opt_.readOnlyDataDir;
    platform::Platform platform(ps, [](const std::string& line) { engine::Log::Write(line); });
    platform::JsonLinesHostOptions hostOpt;
    hostOpt.videoDir = opt_.videoDir;
    hostOpt.thumbDir = opt_.thumbDir;
    hostOpt.bundleDir = opt_.bundleDir;
    plugin_ = std::make_shared<platform::JsonLinesHostPlugin>(out_, hostOpt);
    if (platform.IsHosted()) platform.SetHostPlugin(plugin_);
    platform_ = &platform;
    platform::ads::AdSdk ads;
    for (auto& [key, policy] : opt_.adPolicies) ads.SetPolicy(key, policy);
    ads.SetObserver([this](const platform::ads::AdReport& r) { ReportAd(r); });
    ads_ = &ads;

    RunSettings rs;
    rs.mode = RunMode::Host;
    rs.app = engine::AppFacts{};
    rs.app->platform = opt_.standalone ? engine::RuntimePlatform::Standalone : engine::RuntimePlatform::Android;
    rs.app->identifier = ps.applicationId;
    rs.app->persistentDataPath = opt_.dataDir;
    rs.app->streamingAssetsPath = ps.readOnlyDataFolder.string();
    rs.root = opt_.scenesDir;
    rs.engine.clock = opt_.wallClock ? engine::ClockKind::Wall : engine::ClockKind::Fixed;
    rs.engine.seed = opt_.seed;
    rs.engine.scenes = {"launch.scene.json", "editor.scene.json", "export.scene.json"};
    rs.app->productName = opt_.productName;
    ApplyRunFolders({opt_.videoDir, opt_.thumbDir, opt_.bundleDir, opt_.cacheDir}, PrepareCacheFolder(opt_.cacheDir),
                    *rs.app);
    engine::Run::Current().State<LaunchAdNetwork>().type = opt_.adNetwork == "B" ? ADType::Facebook : ADType::Google;
    engine::Run::Current().screen.width = opt_.screenWidth;
    engine::Run::Current().screen.height = opt_.screenHeight;
    SetPermissions(&platform.Permissions());
    engine::PlayerPrefs::Open(opt_.dataDir);

    int status = 0;
    {
      AppRun run(rs);  // a new run: shared record assets start from their files
      if (opt_.localTime) engine::LocalClock::Set(*opt_.localTime);
      // This and the ad setting below are applied after AppRun exists, because a new run starts
      // such assets from their files and would drop earlier changes.
      if (opt_.log) engine::AssetDb::Load<APPMANAGER>("config/APPMANAGER.asset.json")->isLogEnabled = true;
      if (!opt_.adIds.empty())
        ApplyAdIdSetting(*engine::AssetDb::Load<APPMANAGER>("config/APPMANAGER.asset.json"), opt_.adIds);
      engine::Engine& engine = run.engine();
      engine_ = &engine;
      // Delivery happens during a frame, not in SendHostMessage, so a message that finds no
      // receiver is reported through this callback.
      engine.onUndeliverable = [this](const engine::HostMessage& m, const std::string& why) {
        Error("message " + m.object + "." + m.method + " not delivered: " + why);
      };
      HostScreen screen(engine, *run.events(), *run.render(), opt_.wallClock,
                        {[this] { Frame(); }, [this](const Json& j) { Reply(j); },
                         [this](const std::string& e) { Error(e); }});
      screen_ = &screen;
      // Focus changes reach their listener on the main thread, in the frame
      // after they were told.
      if (platform.IsHosted()) engine.AddSystem(engine::FramePhase::Input, [&platform] { platform.Audio().DeliverPending(); });
      engine.ReplaceActiveScene(0, rs.engine.scenes[0]);
      Frame();  // the first frame: the launch starts
      status = opt_.wallClock ? RunWall(in) : RunFixed(in);
      platform.Ui().WaitIdle();
      engine_ = nullptr;
      screen_ = nullptr;
    }
    // The platform is a local of this method, so the pointer given to SetPermissions is withdrawn
    // before it is destroyed. Preferences close only after the run that used them has ended.
    PackageManager::Unbind();
    SetPermissions(nullptr);
    engine::PlayerPrefs::Close();
    return status;
  }

 private:
  void Frame() {
    engine_->Frame();
    platform_->Ui().WaitIdle();  // host calls of this frame are written before anything else
    // A link the app opens (the store page) leaves the app: the host app opens it.
    const auto& urls = engine::Application::openedUrls();
    // urlsShown_ remembers how many links were reported: at 1 with three in the list, entries 1
    // and 2 are written and it becomes 3.
    for (; urlsShown_ < urls.size(); ++urlsShown_) Reply({{"open", urls[urlsShown_]}});
  }

  int RunFixed(std::istream& in) {
    std::string line;
    // quit_ is tested before reading, so after {"quit": true} the loop ends without waiting for
    // another line. No frame runs while a read blocks, as frames come only from Handle here.
    for (LineRead r; !quit_ && (r = ReadLine(in, line)) != LineRead::End;) {
      Handle(r == LineRead::TooLong ? std::string(kTooLongMark) : line);
      if (engine::Application::quitRequested()) break;
    }
    return 0;
  }

  int RunWall(std::istream& in) {
    std::mutex m;
    std::deque<std::string> lines;
    std::atomic<bool> eof{false};
    std::thread reader([&] {
      std::string line;
      for (LineRead r; (r = ReadLine(in, line)) != LineRead::End;) {
        std::lock_guard lock(m);
        lines.push_back(r == LineRead::TooLong ? std::string(kTooLongMark) : line);
      }
      eof = true;
    });
    reader.detach();  // a blocked read can't be interrupted; the process ends with it
    auto next = std::chrono::steady_clock::now();
    while (!quit_ && !engine::Application::quitRequested()) {
      std::deque<std::string> batch;
      {
        // Takes the queued lines in one swap, so the reader can go on adding while they are
        // handled.
        std::lock_guard lock(m);
        batch.swap(lines);
      }
      for (auto& l : batch) Handle(l);
      if (eof && batch.empty()) break;
      Frame();
      screen_->AfterFrame();
      // The deadline advances by a fixed amount instead of from now, so the time a frame takes
      // doesn't add up: 30 steps are 999,990 microseconds. After a slow frame, deadlines already
      // past return at once until the pace is caught up.
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
    }
    return 0;
  }

  // Acts on the first key found in the order below, so a line with both "to" and "quit" is only a
  // host message. On the fixed clock, the branches that hand the engine something for its next
  // frame run that frame themselves; on the wall clock, the frame RunWall runs after the batch
  // picks it up.
  void Handle(const std::string& line) {
    if (line == kTooLongMark) return Error("a line longer than 16 MB was skipped");
    // Blank lines are ignored without an error; the carriage return is in the set so that CRLF
    // input behaves the same.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    Json j;
    try {
      j = Json::parse(line);
    } catch (const Json::exception&) {  // parse errors and number overflow alike
      Error("not a JSON line: " + Excerpt(line));
      return;
    }
    if (!j.is_object()) return Error("a line must be a JSON object: " + Excerpt(line));
    if (j.contains("to")) {
      // value() with a null default makes a missing method fail the string test, where operator[]
      // would insert the key.
      if (!j["to"].is_string() || !j.value("method", Json()).is_string())
        return Error("a host message needs string \"to\" and \"method\": " + Excerpt(line));
      std::string arg;
      // A missing or null arg is sent as an empty string.
      if (auto it = j.find("arg"); it != j.end()) {
        if (it->is_string()) arg = it->get<std::string>();
        else if (!it->is_null()) return Error("\"arg\" must be a string: " + Excerpt(line));
      }
      engine_->SendHostMessage({j["to"].get<std::string>(), j["method"].get<std::string>(), arg});
      if (opt_.wallClock) return;
      Frame();  // messages are dispatched at the next frame
      return;
    }
    if (auto it = j.find("advance"); it != j.end()) {
      if (!it->is_number() || !(it->get<double>() >= 0 && it->get<double>() <= kMaxAdvanceSeconds))
        return Error("\"advance\" takes seconds from 0 to 3600: " + Excerpt(line));
      double s = it->get<double>();
      // Rounds to the nearest whole frame: with a step of 1/30 second, 1 gives 30 frames, 0.04
      // gives 1.2 + 0.5, cut to 1, and 0.01 gives none. An app that asks to quit ends the loop
      // early.
      auto frames = static_cast<long long>(s / engine_->fixedStep() + 0.5);
      for (long long i = 0; i < frames && !engine::Application::quitRequested(); ++i) Frame();
      return;
    }
    if (auto it = j.find("pref"); it != j.end()) {
      if (!it->is_string()) return Error("\"pref\" takes a key: " + Excerpt(line));
      std::string key = it->get<std::string>();
      // An unknown key answers null instead of an error; a found value is converted from the type
      // it is stored as.
      Json value = nullptr;
      if (auto v = engine::PlayerPrefs::Store().Find(key))
        std::visit([&](auto&& x) { value = x; }, *v);
      Reply({{"pref", key}, {"value", value}});
      return;
    }
    if (auto it = j.find("inspect"); it != j.end()) {
      if (!it->is_string()) return Error("\"inspect\" takes an object name or path: " + Excerpt(line));
      std::string what = it->get<std::string>();
      if (what.empty()) {
        Json names = Json::array();
        for (auto* r : engine_->Roots()) names.push_back(r->name);
        Reply({{"scene", engine_->activeSceneIndex()}, {"objects", names}});
        return;
      }
      engine::GameObject* o = engine_->FindAny(what);
      if (!o) return Error("no object named " + what);
      Reply({{"inspect", what}, {"object", engine::InspectObject(*o)}});
      return;
    }
    if (auto it = j.find("back"); it != j.end()) {
      if (*it != true) return Error("\"back\" takes true: " + Excerpt(line));
      engine_->InjectKeyDown(engine::KeyCode::Escape);
      if (!opt_.wallClock) Frame();
      return;
    }
    if (auto it = j.find("focus"); it != j.end()) {
      if (!it->is_number_integer() || it->get<int64_t>() < -1000 || it->get<int64_t>() > 1000) return Error("\"focus\" takes an audio focus change (1 gain, -1, -2, -3 losses): " + Excerpt(line));
      if (!platform_->IsHosted()) return Error("audio focus is the host's: \"focus\" needs a hosted run");
      // Only queued here: the Input-phase system added in Run delivers it during a frame.
      platform_->Audio().QueueFocusChange(it->get<int>());
      if (!opt_.wallClock) Frame();
      return;
    }
    if (auto it = j.find("ads"); it != j.end()) {
      try {
        // AdPolicies checks the whole object before the first SetPolicy, so a bad entry leaves the
        // current policies as they were. Success gives no reply.
        for (auto& [key, policy] : AdPolicies(*it)) ads_->SetPolicy(key, policy);
      } catch (const std::invalid_argument& e) {
        Error(std::string("\"ads\": ") + e.what());
      }
      return;
    }
    if (auto it = j.find("ad"); it != j.end()) {
      using platform::ads::Drive;
      Drive d;
      if (*it == "watch") d = Drive::Watch;
      else if (*it == "close") d = Drive::Close;
      else if (*it == "destroy") d = Drive::Destroy;
      else return Error("\"ad\" takes \"watch\", \"close\" or \"destroy\": " + Excerpt(line));
      std::string why;
      if (!ads_->DriveShown(d, why)) return Error("ad " + it->get<std::string>() + " refused: " + why);
      if (!opt_.wallClock) Frame();  // the ad's callbacks come in the next frame
      return;
    }
    if (auto it = j.find("quit"); it != j.end()) {
      if (*it != true) return Error("\"quit\" takes true: " + Excerpt(line));
      // Only sets the flag; the loop in RunFixed or RunWall ends when it next tests it.
      quit_ = true;
      return;
    }
    // Comes last, so the keys above win over the screen's; false means that the screen doesn't
    // take the line either.
    if (screen_->Handle(j, line)) return;
    Error("unknown line: " + Excerpt(line));
  }

  void Reply(const Json& j) {
    // dump() escapes newlines inside strings, so a reply stays on one line; the flush lets a
    // waiting front end read it at once.
    out_ << j.dump() << '\n';
    out_.flush();
  }
  void Error(const std::string& text) { err_ << "quib host: " << text << '\n'; }

  // The ad networks' own screens are never in a frame: the front end says
  // what they do.
  void ReportAd(const platform::ads::AdReport& r) {
    // Empty fields are left out, so a reader must treat the keys other than ad and network as
    // optional.
    Json j = {{"ad", r.ad}, {"network", platform::ads::NetworkName(r.network)}};
    if (!r.format.empty()) j["format"] = r.format;
    if (!r.unit.empty()) j["unit"] = r.unit;
    if (!r.message.empty()) j["message"] = r.message;
    if (!r.testDevices.empty()) j["testDevices"] = r.testDevices;
    Reply(j);
  }

  // A reference, as are the streams: the caller's objects must outlive the session.
  const HostOptions& opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<platform::JsonLinesHostPlugin> plugin_;
  platform::Platform* platform_ = nullptr;
  platform::ads::AdSdk* ads_ = nullptr;
  engine::Engine* engine_ = nullptr;
  HostScreen* screen_ = nullptr;
  size_t urlsShown_ = 0;
  bool quit_ = false;
};

}  // namespace

int RunHost(const HostOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  Session s(options, out, err);
  return s.Run(in);
}

}  // namespace quib::app
