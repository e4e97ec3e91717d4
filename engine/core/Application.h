#pragma once
// What the run knows of the app around it: hosted (inside the host app, the
// "on Android" case) or standalone, its id and folders (set by the front end
// on the run before the engine starts), the screen, and the requests it can
// make of the platform (open a URL, quit). Each reads the current run.

#include <string>
#include <vector>

#include "engine/core/Run.h"

namespace engine {

struct Application {
  static RuntimePlatform platform() { return Run::Current().app.platform; }
  static const std::string& identifier() { return Run::Current().app.identifier; }
  static const std::string& persistentDataPath() { return Run::Current().app.persistentDataPath; }
  static const std::string& streamingAssetsPath() { return Run::Current().app.streamingAssetsPath; }
  static const std::string& temporaryCachePath() { return Run::Current().app.temporaryCachePath; }
  static const std::string& videoPath() { return Run::Current().app.videoPath; }
  static const std::string& thumbnailPath() { return Run::Current().app.thumbnailPath; }
  static const std::string& bundlePath() { return Run::Current().app.bundlePath; }
  static const std::vector<std::string>& openedUrls() { return Run::Current().app.openedUrls; }
  static bool quitRequested() { return Run::Current().app.quitRequested; }
  static const std::string& productName() { return Run::Current().app.productName; }

  static bool IsHosted() { return platform() == RuntimePlatform::Android; }
  static void OpenURL(const std::string& url);  // recorded and logged
  static void Quit();
};

struct Screen {
  static int width() { return Run::Current().screen.width; }
  static int height() { return Run::Current().screen.height; }
  static bool fullScreen() { return Run::Current().screen.fullScreen; }
  static void set_fullScreen(bool full) { Run::Current().screen.fullScreen = full; }
  static int sleepTimeout() { return Run::Current().screen.sleepTimeout; }
  static void set_sleepTimeout(int t) { Run::Current().screen.sleepTimeout = t; }
  static void SetResolution(int w, int h, bool full);
};

}  // namespace engine
