// quib: renders lyric music videos from a song, a lyrics timing file and photos.

#include <iostream>
#include <string>
#include <vector>

#include "app/Quib.h"

int main(int argc, char** argv) {
  return quib::app::RunQuib(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
