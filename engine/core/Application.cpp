#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

RuntimePlatform Application::platform = RuntimePlatform::Standalone;
std::string Application::identifier;  // set by the front end
std::string Application::persistentDataPath = ".";
std::string Application::streamingAssetsPath = "scenes/data";
std::string Application::temporaryCachePath = "/tmp";
std::vector<std::string> Application::openedUrls;
bool Application::quitRequested = false;

void Application::OpenURL(const std::string& url) {
  openedUrls.push_back(url);
  Log::Write("Open URL: " + url);
}

void Application::Quit() { quitRequested = true; }

int Screen::width = 720;
int Screen::height = 1280;
bool Screen::fullScreen = true;
int Screen::sleepTimeout = -2;

void Screen::SetResolution(int w, int h, bool full) {
  width = w;
  height = h;
  fullScreen = full;
}

}  // namespace engine
