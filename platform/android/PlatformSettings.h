#pragma once
// What a run decides about its platform: hosted inside the host app (what the
// system calls "on Android", with the Java bridge) or standalone (the
// development mode with the fallbacks), the application id, the two data
// folders, and the screen it starts with.

#include <filesystem>
#include <string>

namespace platform {

enum class RunMode { Hosted, Standalone };

// The screen as the engine sees it. Main thread only.
struct ScreenState {
  int width = 720;
  int height = 1280;
  bool fullScreen = true;
  bool neverSleep = false;

  // Takes effect at once: the size reads back as set.
  void SetResolution(int newWidth, int newHeight, bool newFullScreen);
};

struct PlatformSettings {
  RunMode mode = RunMode::Hosted;
  std::string applicationId = "com.quib.lyrics";
  // Persistent per-user data (preferences); the front end picks it.
  std::filesystem::path dataFolder;
  // The read-only data that ships with the app.
  std::filesystem::path readOnlyDataFolder = "scenes";
  ScreenState screen;
};

}  // namespace platform
