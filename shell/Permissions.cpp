#include "shell/Permissions.h"

namespace quib {
namespace {
platform::PermissionService*& Current() {
  static platform::PermissionService* current = nullptr;
  return current;
}
}  // namespace

// Without a platform (single-part tests) every permission is granted.
platform::PermissionService& Permissions() {
  static platform::PermissionService fallback;
  return Current() ? *Current() : fallback;
}

void SetPermissions(platform::PermissionService* service) { Current() = service; }

}  // namespace quib
