#pragma once
// The run's runtime-permission service (answers set by the front end).

#include "platform/android/PermissionService.h"

namespace quib {

platform::PermissionService& Permissions();
void SetPermissions(platform::PermissionService* service);

}  // namespace quib
