// kestrel_programimage <name> <output file>: writes the built-in DSP program
// image <name> (193, 198, 200, 203 or 206) or the demonstration program
// <name> (sample1, sample2 or sample3, delivered as files beside the monitor)
// as ASCII-Hex text, byte for byte in the form the monitor's program resources
// have. The code words are pseudo-random stand-ins; the board model only needs
// the signature in the start block to know which program it runs.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "monitor/core/ProgramImage.h"
#include "sim/ProgramSignature.h"

#include <CLI/CLI.hpp>

namespace {

struct Segment {
  uint32_t first;  // DSP byte addresses, both included
  uint32_t last;
};

struct BuiltInImage {
  const char* name;
  uint32_t seed;  // of the code words
  sim::ProgramModelId model;
  std::vector<Segment> segments;
  // Sections that follow another one inside a segment: the converter starts
  // their data on a new line, without an address record.
  std::vector<uint32_t> sectionStarts;
};

using Model = sim::ProgramModelId;

// Image 200 has one data line more than its segments alone need: its code
// segment holds a second section from 0x4800 on.

const BuiltInImage kImages[] = {
    {"193", 193, Model::FilterSignal, {{0x0000, 0x01FF}, {0x06E0, 0x60A7}, {0x60C0, 0x66AB}, {0x66B0, 0x6AAF}}, {}},
    {"198", 198, Model::PciMaster, {{0x0000, 0x01FF}, {0x04A0, 0x162B}, {0x1630, 0x1A2F}}, {}},
    {"200", 200, Model::DdcFifoTest, {{0x0000, 0x01FF}, {0x0A00, 0x4943}, {0x4948, 0x4D47}}, {0x4800}},
    {"203", 203, Model::AdcSignal, {{0x0000, 0x01FF}, {0x9B80, 0x16E2F}, {0x16E40, 0x176AB}, {0x176B0, 0x17AAF}}, {}},
    {"206", 206, Model::SdramTest, {{0x0000, 0x01FF}, {0x0460, 0x1D7B}, {0x1D80, 0x217F}}, {}},
    // The demonstration programs: a start block and one small code segment.
    {"sample1", 1, Model::DemoCountOnly, {{0x0000, 0x01FF}, {0x0200, 0x05FF}}, {}},
    {"sample2", 2, Model::DemoPeriodic, {{0x0000, 0x01FF}, {0x0200, 0x05FF}}, {}},
    {"sample3", 3, Model::DemoAnswering, {{0x0000, 0x01FF}, {0x0200, 0x05FF}}, {}},
};

constexpr size_t kWordsPerLine = monitor::kProgramFieldsPerLine / 4;

// Numerical Recipes' LCG: the same words on every build, different per image.
class CodeWords {
 public:
  explicit CodeWords(uint32_t seed) : state_(seed) {}
  uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }

 private:
  uint32_t state_;
};

// The segment's words from its first address on; the signature words take
// their place where the segment covers them.
std::vector<uint32_t> SegmentWords(const Segment& segment, sim::ProgramModelId model, CodeWords& code) {
  const auto signature = sim::ProgramSignatureWords(model);
  std::vector<uint32_t> words;
  for (uint32_t address = segment.first; address < segment.last; address += 4) {
    const uint32_t offset = address - sim::kProgramSignatureAddress;
    words.push_back(offset < 4 * signature.size() ? signature[offset / 4] : code.Next());
  }
  return words;
}

void AppendAddressRecord(std::string& text, uint32_t address) {
  char record[16];
  std::snprintf(record, sizeof record, "$A%04x,\r\n", address);
  text += record;
}

// Each byte as two uppercase digits and a blank, the first field most significant.
void AppendWord(std::string& text, uint32_t w) {
  char fields[16];
  std::snprintf(fields, sizeof fields, "%02X %02X %02X %02X ", w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF);
  text += fields;
}

// Lines of six words from the segment's first address on; a line also ends
// where the segment or a section ends.
void AppendDataLines(std::string& text, const Segment& segment, const std::vector<uint32_t>& words,
                     const std::vector<uint32_t>& sectionStarts) {
  size_t onLine = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    AppendWord(text, words[i]);
    const uint32_t next = segment.first + 4 * static_cast<uint32_t>(i + 1);
    const bool sectionEnds = std::find(sectionStarts.begin(), sectionStarts.end(), next) != sectionStarts.end();
    if (++onLine == kWordsPerLine || i + 1 == words.size() || sectionEnds) {
      text += "\r\n";
      onLine = 0;
    }
  }
}

std::string ImageText(const BuiltInImage& image) {
  std::string text{monitor::kProgramTextStart, '\r', '\n'};
  CodeWords code(image.seed);
  for (const Segment& segment : image.segments) {
    AppendAddressRecord(text, segment.first);
    AppendDataLines(text, segment, SegmentWords(segment, image.model, code), image.sectionStarts);
  }
  text += monitor::kProgramTextEnd;
  return text;
}

const BuiltInImage* FindImage(const std::string& name) {
  for (const BuiltInImage& image : kImages) {
    if (name == image.name) return &image;
  }
  return nullptr;
}

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "kestrel_programimage: could not write %s\n", path);
    std::remove(path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (const BuiltInImage& known : kImages) names.emplace_back(known.name);
  CLI::App app{"Writes a built-in DSP program image or a demonstration program as ASCII-Hex text."};
  std::string name;
  std::string output;
  app.add_option("name", name, "the image to write")->required()->check(CLI::IsMember(names));
  app.add_option("output", output, "the file to write")->required();
  CLI11_PARSE(app, argc, argv);
  return WriteFile(output.c_str(), ImageText(*FindImage(name))) ? 0 : 1;
}
