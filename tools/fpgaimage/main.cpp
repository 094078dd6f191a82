// kestrel_fpgaimage <output file>: writes the well-formed FPGA1 configuration image.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "sim/FpgaImage.h"

// Builds the image in memory and writes it in one fwrite to the path given on the command line. A
// file that cannot be opened is reported through perror; a short write or a failed close removes
// the partial file; both return status 1.
int main(int argc, char** argv) {
  CLI::App app{"Writes the FPGA1 configuration image the board library carries (98,023 bytes)."};
  std::string output;
  app.add_option("output", output, "the file to write")->required();
  CLI11_PARSE(app, argc, argv);
  const char* path = output.c_str();
  const auto image = sim::BuildFpgaImage();
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::perror(path);
    return 1;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "kestrel_fpgaimage: could not write %s\n", path);
    std::remove(path);
    return 1;
  }
  return 0;
}
