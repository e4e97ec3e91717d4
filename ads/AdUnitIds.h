#pragma once
// Which ad unit id a request uses, and where the live ids come from. The
// committed configuration holds the networks' test ids only; the live ids and
// test devices are a setting of the installation, read from a file outside
// the repository into the same fields.

#include <string>

#include "shell/APPMANAGER.h"

namespace quib {

// The test id while isTestEnabled, else the live one. Empty (with one engine
// log line naming the format) when that id is not set: no request is made.
std::string ChooseUnitId(const APPMANAGER* config, const char* what, std::string APPMANAGER::*testId,
                         std::string APPMANAGER::*liveId);

// The environment variable naming the setting when the run names none.
constexpr const char* kAdIdsEnvironment = "QUIB_AD_IDS";

// Reads the setting's JSON object into `config`: only the live unit ids, the
// test devices, the app id, isTestEnabled and the installation's reward
// policy for failed ads (shouldRewardIfAdFailed); anything else is refused.
// Throws engine::ArgumentError naming the file and the fault.
void ApplyAdIdSetting(APPMANAGER& config, const std::string& path);

}  // namespace quib
