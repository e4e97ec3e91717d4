#pragma once
// The in-app log viewer: keeps the recent engine log lines for a user who
// opens it (by its own gesture, which the host front end does not have; the
// `shown` flag stands for it). Made, hidden, only when logging is on.

#include <deque>
#include <string>

#include "engine/core/Component.h"

namespace quib {

class LogViewer : public engine::Component {
  QUIB_COMPONENT(LogViewer)

 public:
  int32_t maxLines = 500;
  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "maxLines", maxLines); }
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  void SetShown(bool shown) { shown_ = shown; }
  bool Shown() const { return shown_; }
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  bool shown_ = false;
  int sink_ = 0;
  std::deque<std::string> lines_;
};

}  // namespace quib
