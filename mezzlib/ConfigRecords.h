#pragma once
// Configuration records of a module, a chip and a channel: 32-bit little-endian
// words, each record led by its format version, in files and in resources of
// the host program.

#include <cstdint>

#include "mezzlib/vornex.h"

namespace vornex {

inline constexpr uint32_t kRecordVersion = 1;
inline constexpr uint32_t kChannelRecordBytes = 1404;
inline constexpr uint32_t kChipRecordBytes = 5880;
inline constexpr uint32_t kModuleRecordBytes = 24552;

// Resource types: a module record is "VORNEX", chip and channel records "PROGRAM".
inline constexpr char kModuleResourceType[] = "VORNEX";
inline constexpr char kProgramResourceType[] = "PROGRAM";

// Readers: S_OK, or E_FAIL for a missing file or resource, a version of 2 or
// more, or a record cut short; bytes after the record are ignored. On failure
// the destination may hold part of the record.
int32_t ReadRecordFile(const char* path, ModuleConfig* config);
int32_t ReadRecordFile(const char* path, ChipConfig* config);
int32_t ReadRecordFile(const char* path, ChannelConfig* config);
// Looks the record up in the host executable; only the low 16 bits of the id count.
int32_t ReadRecordResource(int32_t id, ModuleConfig* config);
int32_t ReadRecordResource(int32_t id, ChipConfig* config);
int32_t ReadRecordResource(int32_t id, ChannelConfig* config);

// Writers: create or truncate the file; E_FAIL on any open, write or close failure.
int32_t WriteRecordFile(const char* path, const ModuleConfig& config);
int32_t WriteRecordFile(const char* path, const ChipConfig& config);
int32_t WriteRecordFile(const char* path, const ChannelConfig& config);

}  // namespace vornex
