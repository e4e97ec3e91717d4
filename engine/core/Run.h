#pragma once
// One run of the engine: what it knows of the app around it and of the
// screen, the size UI roots lay out in, its random numbers, and the per-run
// state of every module (asset roots and caches, shader globals, the beat
// level, ...). The engine owns the run it starts with. Before an engine
// starts, and after it ends, writes go to the run the next engine will take:
// a front end sets its run up before making the engine, and nothing of one
// run is seen by the next.

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class RuntimePlatform { Android, Standalone };

struct AppFacts {
  RuntimePlatform platform = RuntimePlatform::Standalone;
  std::string identifier;                       // application id, set by the front end
  std::string persistentDataPath = ".";         // writable data folder
  std::string streamingAssetsPath = "scenes/data";  // the app's read-only data folder
  std::string temporaryCachePath = "/tmp";  // partial files and downloads of this user
  // Where videos, thumbnails and downloaded bundles go; empty when the run was given none.
  std::string videoPath;
  std::string thumbnailPath;
  std::string bundlePath;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  std::string productName = "Quib Lyrics";  // the name the app shows itself by
};

struct ScreenFacts {
  int width = 720;
  int height = 1280;
  bool fullScreen = true;
  int sleepTimeout = -2;  // -1: never sleep
};

class Run {
 public:
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The running engine's run, else the one the next engine will take.
  static Run& Current() { return current_ ? *current_ : Next(); }

  AppFacts app;
  ScreenFacts screen;
  Vec2 rootSize{720, 1280};  // what a RectTransform without a parent lays out in
  std::mt19937 random;

  // A module's state for this run, made on first use and ended with the run.
  template <class T>
  T& State() {
    const size_t id = SlotOf<T>();
    if (id >= slots_.size()) slots_.resize(id + 1);
    auto& slot = slots_[id];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  friend class Engine;
  static Run& Next();
  static std::unique_ptr<Run> TakeNext();
  static void SetCurrent(Run* run) { current_ = run; }
  static size_t NewSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t id = NewSlot();
    return id;
  }

  static inline Run* current_ = nullptr;
  std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace engine
