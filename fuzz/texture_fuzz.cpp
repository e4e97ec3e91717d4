// Photo bytes from anywhere (user files, downloads) through the texture
// loader: any input must load or fail with TextureError, never crash, hang
// or allocate beyond the size limit.
//
// Built by fuzz/CMakeLists.txt (clang with -DQUIB_FUZZ=ON links libFuzzer), or
// by hand from the repo root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address -I. fuzz/texture_fuzz.cpp
//   engine/assets/*.cpp $(pkg-config --cflags --libs libavcodec libavutil
//   libswscale libexif) -o texture_fuzz

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/assets/TextureError.h"
#include "engine/assets/TextureLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);  // decoder complaints about bad input are expected
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    // A small limit keeps each run cheap and still exercises the scaler.
    const engine::TexturePtr texture = engine::TextureLoader::LoadFromMemory(std::span(data, size), "fuzz", 256);
    if (texture->Width() <= 0 || texture->Height() <= 0 || texture->Width() > 256 || texture->Height() > 256)
      __builtin_trap();
  } catch (const engine::TextureError&) {
  }
  return 0;
}
