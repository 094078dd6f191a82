/*
 * Gives the codes as named constants, with one test, NtSuccess, that checks only the sign: every
 * value with bit 31 clear counts as success, informational ones included.
 */
#pragma once
// Status values of the kernel: 32-bit, negative (bit 31 set) for errors.

#include <cstdint>

namespace kernel {

using NTSTATUS = int32_t;

inline constexpr NTSTATUS kStatusSuccess = 0x00000000;
// Positive, so NtSuccess counts it as success; Queue::Submit returns it both for requests it
// serves and for cancelled ones.
inline constexpr NTSTATUS kStatusPending = 0x00000103;
// 0xC0000001 does not fit int32_t as a literal; the cast keeps the bit pattern, giving a negative
// value (guaranteed since C++20).
inline constexpr NTSTATUS kStatusUnsuccessful = static_cast<NTSTATUS>(0xC0000001);
inline constexpr NTSTATUS kStatusNotImplemented = static_cast<NTSTATUS>(0xC0000002);
inline constexpr NTSTATUS kStatusInvalidHandle = static_cast<NTSTATUS>(0xC0000008);
inline constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000D);
inline constexpr NTSTATUS kStatusNoSuchDevice = static_cast<NTSTATUS>(0xC000000E);
inline constexpr NTSTATUS kStatusInvalidDeviceRequest = static_cast<NTSTATUS>(0xC0000010);
inline constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
inline constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
inline constexpr NTSTATUS kStatusObjectTypeMismatch = static_cast<NTSTATUS>(0xC0000024);
inline constexpr NTSTATUS kStatusObjectNameNotFound = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035);
inline constexpr NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056);
inline constexpr NTSTATUS kStatusInsufficientResources = static_cast<NTSTATUS>(0xC000009A);
inline constexpr NTSTATUS kStatusNotSupported = static_cast<NTSTATUS>(0xC00000BB);
inline constexpr NTSTATUS kStatusCancelled = static_cast<NTSTATUS>(0xC0000120);
inline constexpr NTSTATUS kStatusDeviceNotReady = static_cast<NTSTATUS>(0xC00000A3);

// For example, 0x103 is at least 0 and succeeds, while the cast of 0xC0000120 is below 0 and
// fails.
constexpr bool NtSuccess(NTSTATUS status) { return status >= 0; }

}  // namespace kernel
