// kestrel_fpgaimage <output file>: writes the well-formed FPGA1 configuration image.

#include <cstdio>

#include "sim/FpgaImage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrel_fpgaimage <output file>\n");
    return 2;
  }
  const auto image = sim::BuildFpgaImage();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "kestrel_fpgaimage: could not write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
