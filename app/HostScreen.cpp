/*
 * Turns JSON lines into taps, drags, slider moves and screenshots on a running engine. Handle acts
 * on the first key it knows and reports mistakes through the error hook. Under the fixed clock it
 * runs frames itself through the frame hook until the gesture is delivered; under the wall clock
 * the session must call AfterFrame after each frame, or a requested screenshot is never written.
 * Drawing of the screen is off for the object's lifetime except around a screenshot.
 */
#include "app/HostScreen.h"

#include <cmath>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/PngFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/view/EventSystem.h"
#include "engine/view/RenderSystem.h"

namespace quib::app {
namespace {

using Json = nlohmann::json;

// A drag longer than this is a mistake in the script, not a gesture.
constexpr double kLongestDrag = 60;

// Gives nothing unless the value is exactly two finite numbers. Whether the point lies on the
// screen is not checked here.
std::optional<engine::Vec2> Pixel(const Json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
  const double x = j[0].get<double>(), y = j[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return engine::Vec2{float(x), float(y)};
}

}  // namespace

HostScreen::HostScreen(engine::Engine& engine, engine::EventSystem& events, engine::RenderSystem& render,
                       bool wallClock, Hooks hooks)
    : engine_(engine), events_(events), render_(render), wallClock_(wallClock), hooks_(std::move(hooks)) {
  render_.SetScreenShown(false);
}

HostScreen::~HostScreen() { render_.SetScreenShown(true); }

// Leaves early when the application is asked to quit, even if a gesture is still under way.
void HostScreen::Deliver() {
  if (wallClock_) return;
  while (events_.Busy() && !engine::Application::quitRequested()) hooks_.frame();
}

// Keys are tried in a fixed order, so a line with both "tap" and "click" only taps. A refused line
// still returns true, because it was one of these; the comma in those returns runs the error hook
// first.
bool HostScreen::Handle(const Json& j, const std::string& text) {
  if (auto it = j.find("tap"); it != j.end()) {
    auto at = Pixel(*it);
    if (!at) return hooks_.error("\"tap\" takes [x, y] screen pixels: " + text), true;
    events_.Tap(*at);
    Deliver();
    return true;
  }
  if (auto it = j.find("drag"); it != j.end()) {
    const auto from = it->is_object() && it->contains("from") ? Pixel((*it)["from"]) : std::nullopt;
    const auto to = it->is_object() && it->contains("to") ? Pixel((*it)["to"]) : std::nullopt;
    // A missing "seconds" means 0. If "drag" is not an object, this is null and fails the number
    // test below.
    const Json seconds = it->is_object() ? it->value("seconds", Json(0.0)) : Json();
    // Written as a negated comparison so that NaN is refused too.
    if (!from || !to || !seconds.is_number() || !(seconds.get<double>() >= 0) ||
        seconds.get<double>() > kLongestDrag)
      return hooks_.error("\"drag\" takes {\"from\": [x, y], \"to\": [x, y], \"seconds\": 0 to 60}: " + text), true;
    events_.Drag(*from, *to, seconds.get<double>());
    Deliver();
    return true;
  }
  if (auto it = j.find("click"); it != j.end()) {
    if (!it->is_string()) return hooks_.error("\"click\" takes an object path: " + text), true;
    const std::string path = it->get<std::string>();
    engine::GameObject* o = engine_.FindAny(path);
    if (!o) return hooks_.error("click " + path + " refused: no object of that name"), true;
    auto* button = o->GetComponent<engine::Button>();
    if (!button) return hooks_.error("click " + path + " refused: not a button"), true;
    engine::Vec2 at;
    // Yields either a reason to refuse or, in `at`, the point to tap.
    if (auto why = events_.WhyNotPressable(*button, &at)) return hooks_.error("click " + path + " refused: " + *why), true;
    events_.Tap(at);
    Deliver();
    return true;
  }
  if (auto it = j.find("slider"); it != j.end()) {
    // A missing "value" becomes null and is refused as not a number.
    const Json value = j.value("value", Json());
    if (!it->is_string() || !value.is_number() || !std::isfinite(value.get<double>()))
      return hooks_.error("\"slider\" takes an object path and a \"value\" number: " + text), true;
    const std::string path = it->get<std::string>();
    engine::GameObject* o = engine_.FindAny(path);
    if (!o) return hooks_.error("slider " + path + " refused: no object of that name"), true;
    auto* slider = o->GetComponent<engine::Slider>();
    if (!slider) return hooks_.error("slider " + path + " refused: not a slider"), true;
    // The value is set directly, without a touch, so what a user could not reach has to be refused
    // here.
    if (!o->activeInHierarchy() || !slider->enabled()) return hooks_.error("slider " + path + " refused: hidden"), true;
    if (!slider->IsInteractable()) return hooks_.error("slider " + path + " refused: not interactable"), true;
    // Where a drag would have left it: its handlers run only when the value changes.
    slider->set_value(value.get<float>());
    // No gesture is queued, so Deliver would have nothing to wait for; one frame runs under either
    // clock.
    hooks_.frame();
    return true;
  }
  if (auto it = j.find("screenshot"); it != j.end()) {
    if (!it->is_string() || it->get<std::string>().empty())
      return hooks_.error("\"screenshot\" takes a PNG file path: " + text), true;
    // Must come before the frame, so that the frame draws the whole screen.
    render_.SetScreenShown(true);
    if (wallClock_) {
      // AfterFrame writes it. Another request before then replaces this path.
      pendingShot_ = it->get<std::string>();
      return true;
    }
    hooks_.frame();
    render_.SetScreenShown(false);
    Screenshot(it->get<std::string>());
    return true;
  }
  return false;
}

void HostScreen::AfterFrame() {
  if (!pendingShot_) return;
  const std::string path = *pendingShot_;
  // Cleared before writing, so a failed write is reported once and not tried again after the next
  // frame.
  pendingShot_.reset();
  render_.SetScreenShown(false);
  Screenshot(path);
}

void HostScreen::Screenshot(const std::string& path) {
  try {
    engine::WritePng(render_.Screen(), path);
  } catch (const std::exception& e) {
    hooks_.error(std::string("screenshot not written: ") + e.what());
    return;
  }
  // Sent only once the PNG has been written; a failure gives the error line and no reply.
  hooks_.reply({{"screenshot", path}});
}

}  // namespace quib::app
