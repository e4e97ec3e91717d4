#pragma once

namespace quib {
// The shell's component and record types, for scene files and copies.
void RegisterShellTypes();
}  // namespace quib
