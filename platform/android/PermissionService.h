#pragma once
// The runtime-permission request stand-in: one blocking request for several
// permissions, one status each, in the order asked. The answers are the
// run's: every prompt gets the default answer (granted unless set), except
// the prompts scripted ahead, which are answered in turn.
//
// Like Android, it remembers: a granted permission, and one denied for good,
// are answered from memory without prompting; only the others are put to the
// "user", so a request in which nothing needs asking uses up no script.

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class PermissionStatus {
  Granted,
  Denied,         // refused this time; may still be asked
  DeniedForGood,  // refused and the platform will not ask again
};

// Whether a request for a permission in this state could still prompt.
bool MayStillAsk(PermissionStatus status);
const char* PermissionStatusName(PermissionStatus status);

class PermissionService {
 public:
  // Thread-safe, like everything here.
  void SetDefaultAnswer(PermissionStatus answer);
  // The answers of the next prompt not yet scripted; permissions it does not
  // name get the default answer.
  void Script(std::map<std::string, PermissionStatus> answers);

  std::vector<PermissionStatus> Request(const std::vector<std::string>& permissions);

  // Denied for a permission never asked, as Android's check is.
  PermissionStatus Status(const std::string& permission) const;
  // The permissions put to the user, one list per prompt.
  std::vector<std::vector<std::string>> Prompts() const;

 private:
  mutable std::mutex mutex_;
  PermissionStatus defaultAnswer_ = PermissionStatus::Granted;
  std::deque<std::map<std::string, PermissionStatus>> scripts_;
  std::map<std::string, PermissionStatus> remembered_;
  std::vector<std::vector<std::string>> prompts_;
};

}  // namespace platform
