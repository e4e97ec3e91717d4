// The cache folder: one per user, private, and cleared of what ended runs
// left, judged by the run that wrote each file rather than only by age.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/RunFolders.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

class RunFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quib-folders-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(RunFoldersTest, LeftoversOfEndedRunsGoAndThoseOfLiveRunsStay) {
  const fs::path cache = dir_ / "cache";
  fs::create_directories(cache);
  const std::string ended = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());
  struct File {
    std::string name;
    bool old;
    bool stays;
  } files[] = {
      {"recording-" + ended + "-aaaaaa.mp4.part", false, false},  // killed mid-render
      {"recording-" + ended + "-bbbbbb.mp4", false, false},       // killed before publishing
      {"recording-" + live + "-cccccc.mp4.part", true, true},     // a run still writing, however long
      {"recording-dddddd.mp4.part", true, false},                 // no writer named: by age
      {"recording-eeeeee.mp4.part", false, true},
      {"download-" + ended + ".json", false, true},  // not a recording
      {"download-" + ended + "-ffffff.part", false, false},  // a crashed run's download
      {"download-" + live + "-gggggg.part", true, true},
  };
  for (const auto& f : files) {
    std::ofstream(cache / f.name) << "x";
    if (f.old) fs::last_write_time(cache / f.name, fs::file_time_type::clock::now() - std::chrono::hours(48));
  }
  EXPECT_EQ(PrepareCacheFolder(cache.string()), cache);
  for (const auto& f : files) EXPECT_EQ(fs::exists(cache / f.name), f.stays) << f.name;
}

TEST_F(RunFoldersTest, TheDefaultCacheIsPerUserPrivateAndNeverSomeoneElsesFolder) {
  const char* tmpWas = std::getenv("TMPDIR");
  const std::string saved = tmpWas ? tmpWas : "";
  ::setenv("TMPDIR", dir_.c_str(), 1);
  const fs::path expected = dir_ / ("quib-cache-" + std::to_string(::getuid()));
  EXPECT_EQ(PrepareCacheFolder(std::nullopt), expected);
  struct stat st {};
  ASSERT_EQ(::stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A name someone else took first in the shared folder is refused.
  fs::remove(expected);
  fs::create_directories(dir_ / "theirs");
  fs::create_directory_symlink(dir_ / "theirs", expected);
  try {
    PrepareCacheFolder(std::nullopt);
    ADD_FAILURE() << "a link was taken for the cache";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is not a folder of this user; give another with --cache-dir"),
              std::string::npos)
        << e.what();
  }
  if (tmpWas) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace quib::app
