#pragma once
// The interface between the KESTREL driver and its clients: the device
// interface, the control codes and their records. All words are 32-bit
// little-endian.

#include <cstdint>

#include "common/BoardMap.h"  // the DSP address map the requests speak of

namespace kestrel {

inline constexpr char kInterfaceGuid[] = "{47C84973-FA86-42E5-9201-F80E5EE0CE90}";

// (device type 0x22 << 16) | (access << 14) | (function << 2) | method
inline constexpr uint32_t IOCTL_KESTREL_NOP_READ = 0x00226000;
inline constexpr uint32_t IOCTL_KESTREL_NOP_WRITE = 0x0022A004;
inline constexpr uint32_t IOCTL_KESTREL_CONTROL = 0x0022A008;
inline constexpr uint32_t IOCTL_KESTREL_READ_WORDS = 0x0022600C;
inline constexpr uint32_t IOCTL_KESTREL_WRITE_WORDS = 0x0022A010;
inline constexpr uint32_t IOCTL_KESTREL_DMA_FROM_DSP = 0x00226016;  // direct: the output buffer receives the data
inline constexpr uint32_t IOCTL_KESTREL_DMA_TO_DSP = 0x0022A019;    // direct: the output buffer is the source

// Commands of IOCTL_KESTREL_CONTROL (word 0).
enum ControlCommand : uint32_t {
  MapRegisters = 1,
  UnmapRegisters = 2,
  MapWindow = 3,
  UnmapWindow = 4,
  ConnectInterrupt = 5,
  DisconnectInterrupt = 6,
};

// Input and output of IOCTL_KESTREL_CONTROL in one buffer; at least 12 bytes
// each way, words 3 and 4 are returned when the output holds 20.
struct ControlRecord {
  uint32_t command;
  uint32_t argument;     // DSP address (MapWindow), event handle (ConnectInterrupt); result DSP address
  uint32_t viewAddress;  // the view in the requesting process (kept below 2 GB, so 32 bits carry it)
  uint32_t identity;     // device ID << 16 | vendor ID
  uint32_t revision;     // PCI revision ID: the board configuration
};
static_assert(sizeof(ControlRecord) == 20);
inline constexpr uint32_t kControlRecordShort = 12;

// IOCTL_KESTREL_READ_WORDS / IOCTL_KESTREL_WRITE_WORDS: A, N, then (writes) the N words.
struct WordBlockRecord {
  uint32_t address;
  uint32_t count;
};
static_assert(sizeof(WordBlockRecord) == 8);

// IOCTL_KESTREL_DMA_FROM_DSP / IOCTL_KESTREL_DMA_TO_DSP input.
struct DmaRequestRecord {
  uint32_t dspAddress;  // bits 1-0 ignored
  uint32_t byteCount;   // the host buffer's length; informative only
  uint32_t flags;
};
static_assert(sizeof(DmaRequestRecord) == 12);
inline constexpr uint32_t kDmaStepAddress = 0x1;  // 0: fixed address (a FIFO)
inline constexpr uint32_t kDmaPrefetch = 0x2;     // to the DSP only

}  // namespace kestrel
