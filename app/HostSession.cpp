#include "app/HostSession.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/HostScreen.h"
#include "app/Setup.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"
#include "shell/APPMANAGER.h"
#include "shell/PackageManager.h"
#include "shell/Permissions.h"

namespace quib::app {

using Json = nlohmann::json;

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  HostOptions o;
  o.scenesDir = DefaultScenesDir();
  auto value = [&](size_t& i) -> std::string {
    if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--standalone") o.standalone = true;
    else if (a == "--log") o.log = true;
    else if (a == "--clock") {
      std::string c = value(i);
      if (c == "wall") o.wallClock = true;
      else if (c == "fixed") o.wallClock = false;
      else throw std::invalid_argument("--clock takes wall or fixed, not " + c);
    } else if (a == "--seed") {
      try {
        o.seed = static_cast<uint32_t>(std::stoul(value(i)));
      } catch (const std::logic_error&) {
        throw std::invalid_argument("--seed takes a whole number");
      }
    } else if (a == "--data-dir") o.dataDir = value(i);
    else if (a == "--video-dir") o.videoDir = value(i);
    else if (a == "--thumb-dir") o.thumbDir = value(i);
    else if (a == "--bundle-dir") o.bundleDir = value(i);
    else if (a == "--scenes") o.scenesDir = value(i);
    else if (a == "--product-name") o.productName = value(i);
    else if (a == "--screen") {
      const std::string s = value(i);
      int w = 0, h = 0;
      char x = 0, rest = 0;
      if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
          w > 8192 || h > 8192)
        throw std::invalid_argument("--screen takes WIDTHxHEIGHT in pixels (1 to 8192), not " + s);
      o.screenWidth = w;
      o.screenHeight = h;
    }
    else throw std::invalid_argument("unknown option " + a);
  }
  if (o.dataDir.empty()) {
    const char* home = std::getenv("HOME");
    o.dataDir = std::string(home ? home : ".") + "/.local/share/quib";
  }
  return o;
}

namespace {

class Session {
 public:
  Session(const HostOptions& opt, std::ostream& out, std::ostream& err) : opt_(opt), out_(out), err_(err) {}

  int Run(std::istream& in) {
    platform::PlatformSettings ps;
    ps.mode = opt_.standalone ? platform::RunMode::Standalone : platform::RunMode::Hosted;
    ps.dataFolder = opt_.dataDir;
    ps.readOnlyDataFolder = opt_.scenesDir + "/data";
    platform::Platform platform(ps, [](const std::string& line) { engine::Log::Write(line); });
    platform::JsonLinesHostOptions hostOpt;
    hostOpt.videoDir = opt_.videoDir;
    hostOpt.thumbDir = opt_.thumbDir;
    hostOpt.bundleDir = opt_.bundleDir;
    plugin_ = std::make_shared<platform::JsonLinesHostPlugin>(out_, hostOpt);
    if (platform.IsHosted()) platform.SetHostPlugin(plugin_);
    platform_ = &platform;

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
    engine::Run::Current().screen.width = opt_.screenWidth;
    engine::Run::Current().screen.height = opt_.screenHeight;
    SetPermissions(&platform.Permissions());
    engine::PlayerPrefs::Open(opt_.dataDir);

    int status = 0;
    {
      AppRun run(rs);  // a new run: shared record assets start from their files
      if (opt_.log) engine::AssetDb::Load<APPMANAGER>("config/APPMANAGER.asset.json")->isLogEnabled = true;
      engine::Engine& engine = run.engine();
      engine_ = &engine;
      engine.onUndeliverable = [this](const engine::HostMessage& m, const std::string& why) {
        Error("message " + m.object + "." + m.method + " not delivered: " + why);
      };
      HostScreen screen(engine, *run.events(), *run.render(), opt_.wallClock,
                        {[this] { Frame(); }, [this](const Json& j) { Reply(j); },
                         [this](const std::string& e) { Error(e); }});
      screen_ = &screen;
      engine.ReplaceActiveScene(0, rs.engine.scenes[0]);
      Frame();  // the first frame: the launch starts
      status = opt_.wallClock ? RunWall(in) : RunFixed(in);
      platform.Ui().WaitIdle();
      engine_ = nullptr;
      screen_ = nullptr;
    }
    PackageManager::Unbind();
    SetPermissions(nullptr);
    engine::PlayerPrefs::Close();
    return status;
  }

 private:
  void Frame() {
    engine_->Frame();
    platform_->Ui().WaitIdle();  // host calls of this frame are written before anything else
  }

  int RunFixed(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
      Handle(line);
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
      while (std::getline(in, line)) {
        std::lock_guard lock(m);
        lines.push_back(line);
      }
      eof = true;
    });
    reader.detach();  // a blocked read can't be interrupted; the process ends with it
    auto next = std::chrono::steady_clock::now();
    while (!quit_ && !engine::Application::quitRequested()) {
      std::deque<std::string> batch;
      {
        std::lock_guard lock(m);
        batch.swap(lines);
      }
      for (auto& l : batch) Handle(l);
      if (eof && batch.empty()) break;
      Frame();
      screen_->AfterFrame();
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
    }
    return 0;
  }

  void Handle(const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    Json j;
    try {
      j = Json::parse(line);
    } catch (const Json::exception&) {  // parse errors and number overflow alike
      Error("not a JSON line: " + line);
      return;
    }
    if (!j.is_object()) return Error("a line must be a JSON object: " + line);
    if (j.contains("to")) {
      if (!j["to"].is_string() || !j.value("method", Json()).is_string())
        return Error("a host message needs string \"to\" and \"method\": " + line);
      std::string arg;
      if (auto it = j.find("arg"); it != j.end()) {
        if (it->is_string()) arg = it->get<std::string>();
        else if (!it->is_null()) return Error("\"arg\" must be a string: " + line);
      }
      engine_->SendHostMessage({j["to"].get<std::string>(), j["method"].get<std::string>(), arg});
      if (opt_.wallClock) return;
      Frame();  // messages are dispatched at the next frame
      return;
    }
    if (auto it = j.find("advance"); it != j.end()) {
      if (!it->is_number() || it->get<double>() < 0) return Error("\"advance\" takes seconds: " + line);
      double s = it->get<double>();
      auto frames = static_cast<long long>(s / engine_->fixedStep() + 0.5);
      for (long long i = 0; i < frames && !engine::Application::quitRequested(); ++i) Frame();
      return;
    }
    if (auto it = j.find("pref"); it != j.end()) {
      if (!it->is_string()) return Error("\"pref\" takes a key: " + line);
      std::string key = it->get<std::string>();
      Json value = nullptr;
      if (auto v = engine::PlayerPrefs::Store().Find(key))
        std::visit([&](auto&& x) { value = x; }, *v);
      Reply({{"pref", key}, {"value", value}});
      return;
    }
    if (auto it = j.find("inspect"); it != j.end()) {
      if (!it->is_string()) return Error("\"inspect\" takes an object name or path: " + line);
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
    if (j.contains("back")) {
      engine_->InjectKeyDown(engine::KeyCode::Escape);
      if (!opt_.wallClock) Frame();
      return;
    }
    if (j.contains("quit")) {
      quit_ = true;
      return;
    }
    if (screen_->Handle(j, line)) return;
    Error("unknown line: " + line);
  }

  void Reply(const Json& j) {
    out_ << j.dump() << '\n';
    out_.flush();
  }
  void Error(const std::string& text) { err_ << "quib host: " << text << '\n'; }

  const HostOptions& opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<platform::JsonLinesHostPlugin> plugin_;
  platform::Platform* platform_ = nullptr;
  engine::Engine* engine_ = nullptr;
  HostScreen* screen_ = nullptr;
  bool quit_ = false;
};

}  // namespace

int RunHost(const HostOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  Session s(options, out, err);
  return s.Run(in);
}

}  // namespace quib::app
