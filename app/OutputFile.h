#pragma once
// Where a command's finished file goes. Checked before any work starts (the
// name, the folder exists and takes a new file, an existing file is replaced
// only when asked), then filled at once: by a rename when the file is on the
// same disk, else copied beside it under OUT.part and renamed, so OUT is
// either complete or absent. Whatever this run left beside OUT is removed
// when it fails. The file's permissions follow the umask.

#include <filesystem>
#include <functional>
#include <string>

namespace quib::app {

class OutputFile {
 public:
  // Throws std::runtime_error saying what is wrong with `path`.
  OutputFile(const std::filesystem::path& path, bool overwrite);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Moves the finished file `from` to the output; `from` is gone afterwards,
  // also when this throws. `stop` is asked between copied blocks.
  void Publish(const std::filesystem::path& from, const std::function<bool()>& stop = {});

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Place(const std::filesystem::path& ready);

  std::filesystem::path path_;
  std::filesystem::path part_;
  bool overwrite_;
};

// The mode a new file gets under the process's umask (0666 & ~umask).
unsigned NewFileMode();

}  // namespace quib::app
