/*
 * Answers permission requests from memory and from prepared scripts, with one mutex over all the
 * state. Request first collects what still needs asking, then settles those names from one script
 * or the default answer, and last reads the results back from memory. Script and SetDefaultAnswer
 * only affect later prompts, not answers that are already settled.
 */
#include "platform/android/PermissionService.h"

#include <algorithm>
#include <utility>

namespace platform {

bool MayStillAsk(PermissionStatus status) { return status == PermissionStatus::Denied; }

const char* PermissionStatusName(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::Granted: return "granted";
    case PermissionStatus::Denied: return "denied";
    case PermissionStatus::DeniedForGood: return "denied for good";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

void PermissionService::SetDefaultAnswer(PermissionStatus answer) {
  std::lock_guard lock(mutex_);
  defaultAnswer_ = answer;
}

void PermissionService::Script(std::map<std::string, PermissionStatus> answers) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(std::move(answers));
}

std::vector<PermissionStatus> PermissionService::Request(const std::vector<std::string>& permissions) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> toAsk;
  for (const std::string& permission : permissions) {
    const auto known = remembered_.find(permission);
    const bool settled = known != remembered_.end() && !MayStillAsk(known->second);
    // A name given twice is asked once. With B already granted, a request for A, A, B prompts for
    // A alone but still returns three results.
    if (!settled && std::find(toAsk.begin(), toAsk.end(), permission) == toAsk.end()) toAsk.push_back(permission);
  }
  if (!toAsk.empty()) {
    std::map<std::string, PermissionStatus> script;
    // One script is used up per prompt, however many names it covers; entries for names not being
    // asked are dropped with it.
    if (!scripts_.empty()) {
      script = std::move(scripts_.front());
      scripts_.pop_front();
    }
    for (const std::string& permission : toAsk) {
      const auto scripted = script.find(permission);
      remembered_[permission] = scripted == script.end() ? defaultAnswer_ : scripted->second;
    }
    prompts_.push_back(std::move(toAsk));
  }
  std::vector<PermissionStatus> results;
  results.reserve(permissions.size());
  // at() finds each name, since it was either settled before or has just been stored by the loop
  // above.
  for (const std::string& permission : permissions) results.push_back(remembered_.at(permission));
  return results;
}

PermissionStatus PermissionService::Status(const std::string& permission) const {
  std::lock_guard lock(mutex_);
  const auto known = remembered_.find(permission);
  return known == remembered_.end() ? PermissionStatus::Denied : known->second;
}

std::vector<std::vector<std::string>> PermissionService::Prompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

}  // namespace platform
