/*
 * Picks the unit id for an ad request and reads an installation's ad settings from a JSON file.
 * Both work on the same APPMANAGER fields, so ApplyAdIdSetting has to run before a request that
 * depends on the ids in that file.
 */
#include "ads/AdUnitIds.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

namespace quib {

std::string ChooseUnitId(const APPMANAGER* config, const char* what, std::string APPMANAGER::*testId,
                         std::string APPMANAGER::*liveId) {
  if (!config) {
    engine::Log::Write(std::string("Ads: no configuration; no ") + what + " requested");
    return {};
  }
  // The member pointers let one function serve each ad format. There is no fallback: with
  // isTestEnabled false and an empty live id, the result is empty even if a test id is set.
  const std::string& id = config->isTestEnabled ? config->*testId : config->*liveId;
  if (id.empty())
    engine::Log::Write(std::string("Ads: no ") + (config->isTestEnabled ? "test" : "live") + " unit id for the " + what +
                       "; nothing requested (live ids come from the ad id setting, " + kAdIdsEnvironment + ")");
  return id;
}

void ApplyAdIdSetting(APPMANAGER& config, const std::string& path) {
  std::ifstream in(path);
  if (!in) throw engine::ArgumentError("ad id setting " + path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  engine::Json doc;
  try {
    doc = engine::Json::parse(text.str());
  } catch (const engine::Json::exception& e) {
    throw engine::ArgumentError("ad id setting " + path + ": not JSON: " + e.what());
  }
  if (!doc.is_object()) throw engine::ArgumentError("ad id setting " + path + ": not a JSON object");
  static const std::set<std::string> allowed = {"isTestEnabled",   "GoogleInterId",    "GoogleBannerId",
                                                "GoogleRewardId",  "testGoogleDeviceId", "FacebookInterId",
                                                "FacebookBannerId", "testFBAdDeviceId", "GoogleAppID",
                                                "shouldRewardIfAdFailed"};
  // Keys are checked before ReadFields runs, so a refused key leaves config untouched.
  // GoogleTestInterId, for example, is refused because test ids are not in the set.
  for (auto& [key, value] : doc.items())
    if (!allowed.count(key)) throw engine::ArgumentError("ad id setting " + path + ": '" + key + "' is not a live setting");
  std::vector<std::string> warnings;
  engine::FieldReadOptions opt;
  opt.warnings = &warnings;
  opt.where = path;
  engine::ReadFields(doc, config, opt);
  // ReadFields reports problems as warnings; here the first one becomes an error.
  if (!warnings.empty()) throw engine::ArgumentError("ad id setting " + warnings.front());
}

}  // namespace quib
