// quib: renders lyric music videos from a song, a lyrics timing file and photos.

#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/Quib.h"

int main(int argc, char** argv) {
  // Blocks of a megabyte or more (pictures, frames, the encoder's buffers) get
  // mappings of their own and go back to the system when freed. By default
  // glibc raises this threshold to the largest block freed, so after the
  // editor's pictures are freed later ones stay in a heap that never shrinks:
  // 38 MB more at the peak of a five-minute export.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  return quib::app::RunQuib(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
