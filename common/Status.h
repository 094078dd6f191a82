#pragma once
// Status values of the library exports and of the controls' operations:
// 32-bit signed, negative means failure.

#include <cstdint>

inline constexpr int32_t S_OK = 0;
inline constexpr int32_t S_FALSE = 1;
inline constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t E_INVALIDARG = static_cast<int32_t>(0x80070057u);
