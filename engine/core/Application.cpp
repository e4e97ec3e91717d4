/*
 * Stores requests on the current run: URLs accumulate in call order, quitting sets a flag, and a
 * resolution overwrites the previous one.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::OpenURL(const std::string& url) {
  Run::Current().app.openedUrls.push_back(url);
  Log::Write("Open URL: " + url);
}

void Application::Quit() { Run::Current().app.quitRequested = true; }

void Screen::SetResolution(int w, int h, bool full) {
  auto& s = Run::Current().screen;
  s.width = w;
  s.height = h;
  s.fullScreen = full;
}

}  // namespace engine
