#pragma once
// The persistent key-value store behind the player preferences: string keys,
// each holding a 32-bit int, a 32-bit float or a string, kept in an SQLite
// file in the data folder.
//
// Every Set and DeleteKey is its own committed transaction, synced in full
// through SQLite's write-ahead log (its rollback journal where the file
// system cannot share memory for a log), so a process killed at any point
// leaves each key with its old or its new value and the file opens cleanly
// afterwards; the system never has to call Save(). Keys are case-sensitive
// byte strings, the empty one included, and only ever reach SQL as bound
// parameters.
//
// Reads: an absent key gives 0, 0.0 or "" (or the caller's default). A key
// stored with another kind reads as absent for the kind asked (GetInt of a
// string key is 0) while HasKey stays true; a Set of another kind replaces
// the value and its kind. A stored NaN reads back as a quiet NaN.
//
// Failures (cannot open or create the file, not a database, disk full, store
// locked past the busy timeout) throw PreferenceError naming the file, the
// key and SQLite's reason. Calls may come from any thread; they are
// serialised.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<std::int32_t, float, std::string>;

class PreferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PreferenceStore {
 public:
  // The store's file name inside the data folder.
  static constexpr std::string_view kFileName = "preferences.sqlite";

  // Opens or creates kFileName in dataFolder, creating the folder if needed.
  static PreferenceStore OpenInFolder(const std::filesystem::path& dataFolder);

  // Opens or creates the store in the file given.
  explicit PreferenceStore(const std::filesystem::path& file);
  ~PreferenceStore();
  PreferenceStore(PreferenceStore&& other) noexcept;
  PreferenceStore& operator=(PreferenceStore&& other) noexcept;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(std::string_view key) const;
  // The value with the kind it was stored as, for callers that do not know
  // the kind (inspection, the host's view of a key).
  std::optional<PreferenceValue> Find(std::string_view key) const;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Removing an absent key does nothing.
  void DeleteKey(std::string_view key);

  // Every write is already durable; this folds the write-ahead log back into
  // the main file.
  void Save();

  const std::filesystem::path& File() const;

 private:
  struct Impl;
  Impl& Checked() const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
