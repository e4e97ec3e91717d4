/*
 * Checks how permission requests are answered, first from scripted prompts and then from a default
 * answer. Request returns one status per permission, in the order asked. A denied permission can
 * be put to the user again, while a granted one or one denied for good is settled and is left out
 * of later prompts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/android/PermissionService.h"

namespace platform {
namespace {

// The tests pick permissions by index and compare results by position, so the order matters: read,
// write, record.
const std::vector<std::string> kLaunchPermissions{"android.permission.READ_EXTERNAL_STORAGE",
                                                  "android.permission.WRITE_EXTERNAL_STORAGE",
                                                  "android.permission.RECORD_AUDIO"};
constexpr auto G = PermissionStatus::Granted;
constexpr auto D = PermissionStatus::Denied;
constexpr auto F = PermissionStatus::DeniedForGood;

TEST(PermissionService, GrantsEverythingUnlessToldOtherwise) {
  PermissionService permissions;
  EXPECT_EQ(permissions.Request(kLaunchPermissions), (std::vector<PermissionStatus>{G, G, G}));
  EXPECT_EQ(permissions.Status("android.permission.RECORD_AUDIO"), G);
  // A permission that was never requested counts as denied, even though the default answer is to
  // grant.
  EXPECT_EQ(permissions.Status("android.permission.CAMERA"), D);
}

TEST(PermissionService, ScriptedPromptsAreAnsweredInTurnThenTheDefault) {
  struct Case {
    const char* what;
    PermissionStatus defaultAnswer;
    std::vector<std::map<std::string, PermissionStatus>> scripts;
    std::vector<std::vector<PermissionStatus>> results;  // one per request, until the loop ends
  };
  const std::string record = kLaunchPermissions[2];
  const std::string write = kLaunchPermissions[1];
  // In the last case the first prompt denies write and record, and read takes the default, giving
  // G, D, D. The second prompt covers write and record: the script denies write for good and
  // record takes the default, giving G, F, G. Nothing may be asked again, so the loop ends.
  const std::vector<Case> cases = {
      {"denied once, then granted", G, {{{record, D}}}, {{G, G, D}, {G, G, G}}},
      {"denied for good ends the asking", G, {{{record, D}}, {{record, F}}}, {{G, G, D}, {G, G, F}}},
      {"a default of denied for good", F, {}, {{F, F, F}}},
      {"two refused, answered apart", G, {{{write, D}, {record, D}}, {{write, F}}}, {{G, D, D}, {G, F, G}}},
  };
  for (const Case& c : cases) {
    PermissionService permissions;
    permissions.SetDefaultAnswer(c.defaultAnswer);
    for (const auto& script : c.scripts) permissions.Script(script);
    // The launch's loop: ask again while anything is refused and may still be asked.
    std::vector<std::vector<PermissionStatus>> results;
    for (;;) {
      results.push_back(permissions.Request(kLaunchPermissions));
      bool again = false;
      for (PermissionStatus status : results.back()) again = again || MayStillAsk(status);
      // The cap stops the loop after eleven rounds if a permission stays merely denied, so the
      // test fails instead of hanging.
      if (!again || results.size() > 10) break;
    }
    EXPECT_EQ(results, c.results) << c.what;
  }
}

TEST(PermissionService, OnlyUnsettledPermissionsArePutToTheUser) {
  PermissionService permissions;
  permissions.Script({{kLaunchPermissions[0], F}, {kLaunchPermissions[2], D}});
  permissions.Request(kLaunchPermissions);
  permissions.Request(kLaunchPermissions);
  // By now read is denied for good and the others are granted, so this request shows no prompt and
  // the count stays at two.
  permissions.Request(kLaunchPermissions);
  const auto prompts = permissions.Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], kLaunchPermissions);
  EXPECT_EQ(prompts[1], std::vector<std::string>{kLaunchPermissions[2]});
}

}  // namespace
}  // namespace platform
