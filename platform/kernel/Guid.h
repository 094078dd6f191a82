#pragma once
// Interface identifiers in their registry text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kernel {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
  bool operator==(const Guid&) const = default;
};

std::optional<Guid> ParseGuid(std::string_view text);
std::string FormatGuid(const Guid& guid);  // upper-case, with braces

}  // namespace kernel
