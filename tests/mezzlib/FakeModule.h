#pragma once
// A VORNEX module as a register file, behind the two plain callbacks the library
// takes: module registers, the chip access window, and one register file per
// chip. It records every callback, in order.

#include <cstdint>
#include <map>
#include <vector>

#include "mezzlib/vornex.h"

struct ModuleAccess {
  enum Kind { kRead, kWrite } kind;
  int32_t address;
  uint32_t value;
  bool operator==(const ModuleAccess&) const = default;
};

// A chip register write as the window delivers it.
struct ChipAccess {
  int chip;
  uint32_t address;
  uint32_t value;
  bool operator==(const ChipAccess&) const = default;
};

class FakeModule {
 public:
  static FakeModule& Get();
  static int32_t Read(int32_t address, uint16_t* value);
  static int32_t Write(int32_t address, int32_t value);

  // A fitted module with four chips and nothing recorded.
  void Reset(uint16_t identification = 0x0303);

  uint16_t registers[256] = {};
  uint16_t chipStatus[4] = {};
  std::map<uint32_t, uint32_t> chips[4];
  int32_t readFailure = 0;  // nonzero: every read fails with this status

  std::vector<ModuleAccess> accesses;
  std::vector<ChipAccess> chipWrites;
  void ClearLog() {
    accesses.clear();
    chipWrites.clear();
  }

 private:
  uint16_t dataLow_[4] = {};
  uint16_t dataHigh_[4] = {};
};
