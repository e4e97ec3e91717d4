/*
 * Collects engine log lines while enabled, dropping the oldest beyond maxLines; the sink looks its
 * owner up by id before touching it.
 */
#include "shell/LogViewer.h"

#include "engine/core/Log.h"

namespace quib {

void LogViewer::OnEnable() {
  engine::ObjectId self = Id();
  sink_ = engine::Log::AddSink([this, self](std::string_view line) {
    if (!engine::objectdb::Find(self)) return;
    lines_.emplace_back(line);
    while (static_cast<int>(lines_.size()) > maxLines) lines_.pop_front();
  });
}

void LogViewer::OnDisable() { engine::Log::RemoveSink(sink_); }

}  // namespace quib
