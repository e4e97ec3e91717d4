/*
 * Checks PreferenceStore through its public calls on real database files, with a new temp folder
 * for each test. Values are read back by the store that wrote them, by a second store open on the
 * same file, and after closing and reopening. Failures must arrive as PreferenceError, and several
 * tests also look for the file path and reason in its message. The last test forks, so that a file
 * size limit binds the child alone, and the parent then checks what is left on disk.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/prefs/TempFolder.h"

namespace engine {
namespace {

using testutil::TempFolder;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_ / "prefs.sqlite"; }
  // Stores are locals of the test bodies, so they close before this member deletes their file.
  TempFolder folder_;
};

TEST_F(PreferenceStoreTest, EachKindRoundTrips) {
  PreferenceStore store(File());
  const std::int32_t ints[] = {0, 1, -12, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min()};
  for (std::int32_t v : ints) {
    store.SetInt("int", v);
    EXPECT_EQ(store.GetInt("int"), v);
  }
  // The comparison is exact: 0.1f has no exact binary form and denorm_min is the smallest positive
  // float, so a rounded text form in between would show.
  const float floats[] = {0.1f, -2.5f, 3.4028235e38f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    store.SetFloat("float", v);
    EXPECT_EQ(store.GetFloat("float"), v);
  }
  // -0.0f == 0.0f is true, so only the sign bit can show that the sign was kept.
  store.SetFloat("float", -0.0f);
  EXPECT_TRUE(std::signbit(store.GetFloat("float")));
  // NaN is unequal to itself, hence isnan. SQLite turns a bound NaN into NULL, so HasKey also
  // checks that the key still counts as present.
  store.SetFloat("float", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(store.GetFloat("float")));
  EXPECT_TRUE(store.HasKey("float"));

  // The explicit length 10 keeps the bytes after the NUL, which a plain literal would drop.
  const std::string strings[] = {"1", "", "with \"quotes\" and 'apostrophes'",
                                 std::string("nul\0inside", 10), "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
                                 std::string(200000, 'x')};
  for (const std::string& v : strings) {
    store.SetString("string", v);
    EXPECT_EQ(store.GetString("string"), v);
  }
}

TEST_F(PreferenceStoreTest, AbsentKeysReadAsZeroOrEmptyOrTheDefault) {
  PreferenceStore store(File());
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetInt("missing", 7), 7);
  EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
  // Reading never creates a key.
  EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(PreferenceStoreTest, AKeyOfAnotherKindReadsAsAbsentForTheKindAsked) {
  PreferenceStore store(File());
  // HasKey ignores the kind, while the getters require a match: the text "12" is not parsed, so
  // GetInt gives 0, or 5 when 5 is the default passed.
  store.SetString("k", "12");
  EXPECT_TRUE(store.HasKey("k"));
  EXPECT_EQ(store.GetInt("k"), 0);
  EXPECT_EQ(store.GetInt("k", 5), 5);
  EXPECT_EQ(store.GetFloat("k"), 0.0f);

  store.SetInt("k", 3);  // replaces value and kind
  EXPECT_EQ(store.GetInt("k"), 3);
  EXPECT_EQ(store.GetString("k"), "");
  EXPECT_EQ(store.GetFloat("k"), 0.0f);

  store.SetFloat("k", 2.0f);
  EXPECT_EQ(store.GetFloat("k"), 2.0f);
  EXPECT_EQ(store.GetInt("k"), 0);
}

TEST_F(PreferenceStoreTest, FindReportsTheStoredKind) {
  PreferenceStore store(File());
  store.SetInt("i", 11);
  store.SetFloat("f", 0.5f);
  // The text "1" must come back as a string and not as a number.
  store.SetString("s", "1");
  EXPECT_EQ(store.Find("i"), PreferenceValue(std::int32_t{11}));
  EXPECT_EQ(store.Find("f"), PreferenceValue(0.5f));
  EXPECT_EQ(store.Find("s"), PreferenceValue(std::string("1")));
  EXPECT_EQ(store.Find("none"), std::nullopt);
}

TEST_F(PreferenceStoreTest, ValuesSurviveClosingAndReopening) {
  {
    // Neither nested nor data exists yet, so OpenInFolder has to create both levels. The block
    // closes this store before the second one opens, and Save is not called: the writes must last
    // without it.
    PreferenceStore store = PreferenceStore::OpenInFolder(folder_ / "nested/data");
    store.SetInt("Width", 720);
    store.SetFloat("LeftPos", -181.25f);
    store.SetString("IsLibLoaded", "1");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "nested/data" / PreferenceStore::kFileName));
  PreferenceStore store = PreferenceStore::OpenInFolder(folder_ / "nested/data");
  EXPECT_EQ(store.GetInt("Width"), 720);
  EXPECT_EQ(store.GetFloat("LeftPos"), -181.25f);
  EXPECT_EQ(store.GetString("IsLibLoaded"), "1");
  EXPECT_FALSE(store.HasKey("gone"));
}

TEST_F(PreferenceStoreTest, OddKeysAreDistinctAndNeverSpliced) {
  const std::vector<std::string> keys = {
      "",
      " ",
      "12",
      "DWLD12",
      "THM12",
      "TRN12",
      "width",
      "Width",  // case matters
      "it's",
      "say \"hi\"",
      "x'); DROP TABLE prefs; --",
      "?1",
      "%_*",
      std::string("a\0b", 3),
      std::string("a\0c", 3),
      "\xF0\x9F\x8E\xB5 \xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82",  // emoji, Devanagari
      std::string(5000, 'k'),
  };
  {
    PreferenceStore store(File());
    // Each key gets its index plus 100, so two keys that collapsed into one would make the earlier
    // one read a wrong number.
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
  }
  PreferenceStore store(File());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
  }
  // If keys were cut at the NUL, both "a\0b" and "a\0c" would be stored as "a".
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("WIDTH"));
  store.DeleteKey("x'); DROP TABLE prefs; --");
  EXPECT_FALSE(store.HasKey("x'); DROP TABLE prefs; --"));
  // "12" is at index 2, hence 102. Reading it after the delete shows that the SQL text inside the
  // other key removed only that key's own row.
  EXPECT_EQ(store.GetInt("12"), 102);
}

TEST_F(PreferenceStoreTest, DeletingAnAbsentKeyDoesNothing) {
  PreferenceStore store(File());
  store.SetInt("kept", 1);
  store.DeleteKey("never-set");
  EXPECT_EQ(store.GetInt("kept"), 1);
  store.DeleteKey("kept");
  EXPECT_FALSE(store.HasKey("kept"));
  // Deleting a second time, and saving when nothing is pending, must not throw.
  store.DeleteKey("kept");
  store.Save();
}

TEST_F(PreferenceStoreTest, TwoOpenStoresOnOneFileSeeEachOthersWrites) {
  PreferenceStore a(File());
  PreferenceStore b(File());
  a.SetInt("shared", 1);
  // The write is visible to the other open store at once, with no Save in between.
  EXPECT_EQ(b.GetInt("shared"), 1);
  b.SetString("shared", "from b");
  EXPECT_EQ(a.GetString("shared"), "from b");
  // Saving a after b has written must not bring back the value a set earlier.
  a.Save();
  EXPECT_EQ(b.GetString("shared"), "from b");
}

TEST_F(PreferenceStoreTest, AMovedFromStoreRefusesCalls) {
  PreferenceStore first(File());
  first.SetInt("k", 4);
  PreferenceStore second = std::move(first);
  EXPECT_EQ(second.GetInt("k"), 4);
  EXPECT_THROW(first.GetInt("k"), PreferenceError);  // NOLINT(bugprone-use-after-move)
}

// Passes only if opening throws PreferenceError with both the path and the reason in its text. An
// exception of another type escapes and fails the calling test.
void ExpectOpenFails(const std::filesystem::path& file, const std::string& reason) {
  try {
    PreferenceStore store(file);
    ADD_FAILURE() << "opening " << file << " should fail";
  } catch (const PreferenceError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
}

TEST_F(PreferenceStoreTest, UnusableFilesFailWithAClearMessage) {
  std::filesystem::create_directory(folder_ / "a-folder");
  ExpectOpenFails(folder_ / "a-folder", "opening the store");
  // The constructor does not create parent folders, unlike OpenInFolder.
  ExpectOpenFails(folder_ / "no/such/folder/prefs.sqlite", "unable to open");

  // The temporary stream is closed at the end of the statement, so all 4096 bytes are on disk
  // before the open. They lack the header that SQLite expects.
  std::ofstream(folder_ / "garbage.sqlite") << std::string(4096, 'G');
  ExpectOpenFails(folder_ / "garbage.sqlite", "not a database");

  std::ofstream(folder_ / "plain-file") << "x";
  // No folder can be made beneath a regular file, and that error too must surface as
  // PreferenceError.
  EXPECT_THROW(PreferenceStore::OpenInFolder(folder_ / "plain-file/sub"), PreferenceError);
}

// A write that runs out of space fails with an error and leaves the old value.
TEST_F(PreferenceStoreTest, AFullDiskFailsTheWriteAndKeepsTheOldValue) {
  {
    // The block closes this store before fork, because an SQLite connection must not be carried
    // into a child process.
    PreferenceStore store(File());
    store.SetString("keep", "old");
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow past 64 KiB in this process: the write below needs more.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the child.
    // The limit is 65,536 bytes, the new value 1,048,576.
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Stays 1 if SetString returns without throwing.
    int result = 1;
    try {
      PreferenceStore store(File());
      try {
        store.SetString("keep", std::string(1 << 20, 'n'));
      } catch (const PreferenceError& error) {
        std::string message = error.what();
        bool named = message.find("\"keep\"") != std::string::npos &&
                     message.find(File().string()) != std::string::npos;
        // The same store must still be readable after the failed write. If GetString throws here,
        // the outer catch turns the result into 3.
        result = named && store.GetString("keep") == "old" ? 0 : 2;
      }
    } catch (...) {
      result = 3;
    }
    // Ends the child here; returning would let it carry on with the test run and delete the folder
    // the parent still needs.
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: wrong message or value, 3: open failed";

  // The parent has no size limit, so this shows that the file still opens, holds the old value and
  // accepts writes.
  PreferenceStore store(File());
  EXPECT_EQ(store.GetString("keep"), "old");
  store.SetString("keep", "new");
  EXPECT_EQ(store.GetString("keep"), "new");
}

}  // namespace
}  // namespace engine
