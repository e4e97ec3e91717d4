#pragma once
// The run's one preference store, reached the way components expect
// (PlayerPrefs::GetInt("THM12")). The front end opens it in the data folder;
// until then every call raises, since nothing could be remembered.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

class PlayerPrefs {
 public:
  static void Open(const std::filesystem::path& dataFolder);
  static void Close();
  static bool IsOpen();
  static PreferenceStore& Store();  // throws PreferenceError when not open

  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static int32_t GetInt(const std::string& key, int32_t def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0) { return Store().GetFloat(key, def); }
  static std::string GetString(const std::string& key, const std::string& def = {}) { return Store().GetString(key, def); }
  static void SetInt(const std::string& key, int32_t v) { Store().SetInt(key, v); }
  static void SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
  static void SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
  static void Save() { Store().Save(); }
};

}  // namespace engine
