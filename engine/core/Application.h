#pragma once
// What the run knows of the app around it: hosted (inside the host app, the
// "on Android" case) or standalone, its id and folders (set by the front end), the screen, and the
// requests it can make of the platform (open a URL, quit).

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, Standalone };

struct Application {
  static RuntimePlatform platform;
  static std::string identifier;         // application id
  static std::string persistentDataPath;  // writable data folder
  static std::string streamingAssetsPath;  // the app's read-only data folder
  static std::string temporaryCachePath;
  static std::vector<std::string> openedUrls;
  static bool quitRequested;

  static bool IsHosted() { return platform == RuntimePlatform::Android; }
  static void OpenURL(const std::string& url);  // recorded and logged
  static void Quit();
};

struct Screen {
  static int width;
  static int height;
  static bool fullScreen;
  static int sleepTimeout;  // -1: never sleep
  static void SetResolution(int w, int h, bool full);
};

}  // namespace engine
