#pragma once
// What a failed file write means to the person who asked for it: a full disk
// is "no space left on the disk holding <folder>", not "Input/output error".

#include <filesystem>
#include <string>

namespace engine {

// `errnum` is the errno of the failed call on `file`.
std::string DescribeWriteError(int errnum, const std::filesystem::path& file);

}  // namespace engine
