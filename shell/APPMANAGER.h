#pragma once
// The app configuration asset: ad unit ids of both networks, their test
// settings, the reward policy for failed rewarded ads and the logging switch.
// One shared instance per run (scenes/config/APPMANAGER.asset.json).

#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace quib {

class APPMANAGER : public engine::RecordAsset {
  QUIB_RECORD_ASSET(APPMANAGER)

 public:
  bool isTestEnabled = false;
  std::string GoogleTestInterId;
  std::string GoogleTestBannerId;
  std::string GoogleTestRewardId;
  std::string GoogleInterId;
  std::string GoogleBannerId;
  std::string GoogleRewardId;
  std::vector<std::string> testGoogleDeviceId;
  std::string FacebookTestInterId;
  std::string FacebookTestBannerId;
  std::string FacebookInterId;
  std::string FacebookBannerId;
  std::string testFBAdDeviceId;
  bool shouldRewardIfAdFailed = false;
  std::string GoogleTestAppID;
  std::string GoogleAppID;
  bool isLogEnabled = false;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace quib
