// A writer process killed at random points must leave every key with a value
// it really wrote (the old or the new one), and the store must open and
// write cleanly afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/TempFolder.h"

namespace engine {
namespace {

enum class Kind { Int, Float, String };

struct Key {
  std::string name;
  Kind kind;
};

std::vector<Key> Keys() {
  std::vector<Key> keys;
  for (int i = 0; i < 4; ++i) {
    keys.push_back({"int" + std::to_string(i), Kind::Int});
    keys.push_back({"float" + std::to_string(i), Kind::Float});
    keys.push_back({"text" + std::to_string(i), Kind::String});
  }
  return keys;
}

// Long enough to span several database pages, so a torn write would show.
std::string TextFor(std::int64_t n) {
  std::string unit = "value " + std::to_string(n) + ";";
  std::string text;
  while (text.size() < 6000) text += unit;
  return text;
}

void Write(PreferenceStore& store, const Key& key, std::int64_t n) {
  switch (key.kind) {
    case Kind::Int:
      store.SetInt(key.name, static_cast<std::int32_t>(n));
      break;
    case Kind::Float:
      store.SetFloat(key.name, static_cast<float>(n));
      break;
    case Kind::String:
      store.SetString(key.name, TextFor(n));
      break;
  }
}

// The number a key holds, nullopt when absent; fails the test on a value no
// writer could have written.
std::optional<std::int64_t> Read(const PreferenceStore& store, const Key& key) {
  if (!store.HasKey(key.name)) return std::nullopt;
  switch (key.kind) {
    case Kind::Int:
      return store.GetInt(key.name);
    case Kind::Float: {
      float f = store.GetFloat(key.name);
      EXPECT_EQ(f, static_cast<float>(static_cast<std::int64_t>(f))) << key.name;
      return static_cast<std::int64_t>(f);
    }
    case Kind::String: {
      std::string text = store.GetString(key.name);
      std::int64_t n = std::atoll(text.c_str() + (text.size() > 6 ? 6 : text.size()));
      EXPECT_EQ(text, TextFor(n)) << key.name << " holds garbage";
      return n;
    }
  }
  return std::nullopt;
}

// Tells the parent through `done` after each committed write, so the parent
// can place its kill among the writes however slow the machine is.
[[noreturn]] void RunWriter(const std::filesystem::path& file, std::int64_t start, int done) {
  try {
    PreferenceStore store(file);
    const std::vector<Key> keys = Keys();
    for (std::int64_t n = start;; ++n) {
      for (const Key& key : keys) {
        Write(store, key, n);
        if (::write(done, "w", 1) != 1) _exit(4);
      }
    }
  } catch (...) {
    _exit(3);
  }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(PreferenceCrash, AKilledWriterLeavesOldOrNewValues) {
  testutil::TempFolder folder;
  const std::filesystem::path file = folder / "prefs.sqlite";
  const std::vector<Key> keys = Keys();
  std::vector<std::optional<std::int64_t>> previous(keys.size());
  std::int64_t highest = 0;
  std::mt19937 random(7001);
  // Kill after a random number of committed writes, then a little later, so
  // the kill lands inside the next write or between two of them.
  std::uniform_int_distribution<int> commits(0, 30);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int roundsWithWrites = 0;

  for (int round = 0; round < 40; ++round) {
    const std::int64_t start = highest + 1;
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      RunWriter(file, start, done[1]);
    }
    close(done[1]);
    const int wait = commits(random);
    char byte = 0;
    for (int k = 0; k < wait && ::read(done[0], &byte, 1) == 1; ++k) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    close(done[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, exit "
                                     << WEXITSTATUS(status);

    // A writer killed before it made the file has written nothing.
    if (round > 0 || std::filesystem::exists(file)) ASSERT_EQ(IntegrityCheck(file), "ok") << "round " << round;
    PreferenceStore store(file);
    std::vector<std::optional<std::int64_t>> now(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      now[i] = Read(store, keys[i]);
      // Either untouched this round or one of this round's values.
      bool old = now[i] == previous[i];
      bool fresh = now[i] && *now[i] >= start;
      EXPECT_TRUE(old || fresh) << keys[i].name << " in round " << round;
      // Keys are written in order, each in its own commit: a later key never
      // holds a newer value than an earlier one.
      if (i > 0 && now[i]) {
        ASSERT_TRUE(now[i - 1]) << keys[i].name << " written before " << keys[i - 1].name;
        EXPECT_LE(*now[i], *now[i - 1]) << keys[i].name << " in round " << round;
      }
      if (now[i]) highest = std::max(highest, *now[i]);
    }
    if (now != previous) ++roundsWithWrites;
    previous = now;

    store.SetInt("probe", round);
    EXPECT_EQ(store.GetInt("probe"), round);
    store.DeleteKey("probe");
  }
  // The kill points must have landed among the writes, not only before them.
  EXPECT_GE(roundsWithWrites, 10);
  EXPECT_GT(highest, 2);
}

}  // namespace
}  // namespace engine
