/*
 * Holds the process's one PreferenceStore in a function-local static that is null before Open and
 * after Close, and hands out references that Close or another Open invalidates.
 */
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {
std::unique_ptr<PreferenceStore>& Current() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataFolder) {
  // The new store opens before the assignment, so a throw leaves any earlier one in place.
  Current() = std::make_unique<PreferenceStore>(PreferenceStore::OpenInFolder(dataFolder));
}
void PlayerPrefs::Close() { Current().reset(); }
bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

PreferenceStore& PlayerPrefs::Store() {
  if (!Current()) throw PreferenceError("the preference store is not open");
  return *Current();
}

}  // namespace engine
