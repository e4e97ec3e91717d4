/*
 * Binds the app configuration's members to string keys by passing them one by one to whatever
 * visitor is given.
 */
#include "shell/APPMANAGER.h"

namespace quib {

// A member added to the class needs a line here too, or visitors never see it.
void APPMANAGER::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "isTestEnabled", isTestEnabled);
  Field(v, "GoogleTestInterId", GoogleTestInterId);
  Field(v, "GoogleTestBannerId", GoogleTestBannerId);
  Field(v, "GoogleTestRewardId", GoogleTestRewardId);
  Field(v, "GoogleInterId", GoogleInterId);
  Field(v, "GoogleBannerId", GoogleBannerId);
  Field(v, "GoogleRewardId", GoogleRewardId);
  // A list, so several Google test devices fit, while testFBAdDeviceId holds a single string.
  Field(v, "testGoogleDeviceId", testGoogleDeviceId);
  Field(v, "FacebookTestInterId", FacebookTestInterId);
  Field(v, "FacebookTestBannerId", FacebookTestBannerId);
  Field(v, "FacebookInterId", FacebookInterId);
  Field(v, "FacebookBannerId", FacebookBannerId);
  Field(v, "testFBAdDeviceId", testFBAdDeviceId);
  Field(v, "shouldRewardIfAdFailed", shouldRewardIfAdFailed);
  Field(v, "GoogleTestAppID", GoogleTestAppID);
  Field(v, "GoogleAppID", GoogleAppID);
  Field(v, "isLogEnabled", isLogEnabled);
}

}  // namespace quib
