#pragma once
// The KESTREL-1's DSP address map outside the DSP's own registers (those are
// in C6416Registers.h): internal memory, the host's two views, the EMIFB
// devices (FPGA1, FPGA2 with the mezzanine behind it, the ADC FIFO's read
// port), the SDRAM, and the fields of FPGA1's and FPGA2's 16-bit registers.
// The host, the tests and the model's DSP programs take every board address
// from here; the board model declares the same map in its own parts, and a
// test holds the two together.

#include <cstdint>

#include "common/C6416Registers.h"

namespace boardmap {

// Internal memory, from DSP address 0: programs load and talk here.
inline constexpr uint32_t kInternalMemoryBase = 0x00000000, kInternalMemorySize = 0x00100000;

// The register view: the DSP's peripheral space, mapped once at open.
inline constexpr uint32_t kRegisterViewBase = c6416::kRegisterSpaceBase, kRegisterViewEnd = 0x02000000,
                          kRegisterViewSize = kRegisterViewEnd - kRegisterViewBase;

// The memory window: one 4 MB page of the DSP's space, page base = DSPP << 22.
// The monitor asks for the address rounded down to 64 KB; the driver then
// shows the 4 MB page that holds it.
inline constexpr uint32_t kWindowSize = 0x00400000, kWindowPageMask = ~(kWindowSize - 1),
                          kWindowRequestMask = 0xFFFF0000;
inline constexpr unsigned kWindowPageShift = c6416::hostport::kDsppPageShift;
static_assert(1u << kWindowPageShift == kWindowSize);

// EMIFB: 16-bit devices, reached from the host with 16-bit accesses. CE0
// holds both FPGAs, CE1 the ADC FIFO's read port.
inline constexpr uint32_t kEmifbCe0Base = 0x60000000, kEmifbCe1Base = 0x64000000, kEmifbCe1End = 0x68000000;
// The external bus range the host treats as 16 bits wide.
inline constexpr uint32_t kExternalBusBase = kEmifbCe0Base, kExternalBusEnd = 0x70000000;

// SDRAM on EMIFA CE0 (answers once EMIFA is set up).
inline constexpr uint32_t kSdramBase = 0x80000000, kSdramSize = 0x08000000;

// FPGA1: 16-bit registers at byte offsets from the start of CE0.
inline constexpr uint32_t kFpga1Base = kEmifbCe0Base;
namespace fpga1 {
inline constexpr uint32_t kId = 0x0, kControl = 0x2, kMode = 0x6, kTest = 0x8, kLevel = 0xA, kConfig = 0xC;
constexpr uint32_t Address(uint32_t offset) { return kFpga1Base + offset; }
// CONTROL: write bit 0 runs the acquisition; read: the FIFO's status.
inline constexpr uint16_t kControlRun = 1u << 0, kControlStop = 0;
inline constexpr uint16_t kStatusReady = 1u << 0, kStatusFull = 1u << 1, kStatusEmpty = 1u << 2,
                          kStatusRunning = 1u << 8;
// MODE: counter test mode; clear acts once.
inline constexpr uint16_t kModeCounter = 1u << 2, kModeClear = 1u << 3;
// CONFIG: EDMA events, their threshold (2048/1024/512/256 words), the sampled
// channel A-D, FIFO writing.
inline constexpr uint16_t kConfigEvents = 1u << 0, kConfigWriteEnable = 1u << 8;
inline constexpr unsigned kConfigThresholdShift = 1, kConfigChannelShift = 4;
inline constexpr uint16_t kConfigThresholdMask = 3u << kConfigThresholdShift,
                          kConfigChannelMask = 3u << kConfigChannelShift;
inline constexpr uint32_t kFifoDepth = 4096;  // words
}  // namespace fpga1

// The ADC FIFO's read port: each 16-bit read takes one word.
inline constexpr uint32_t kAdcFifoPort = kEmifbCe1Base;

// FPGA2, the mezzanine window: 16-bit register r at 0x60100000 + 2 x r.
inline constexpr uint32_t kFpga2Base = 0x60100000, kFpga2End = 0x60100200;
namespace fpga2 {
inline constexpr uint32_t kTest = 0x40, kDdcControl = 0x44, kDdcStatus = 0x45, kDdcFifoData = 0x46, kDdcStep = 0x48,
                          kDdcTop = 0x49, kControl = 0x4C, kModuleWords = 0x80, kModuleWordCount = 20,
                          kDdcSelect = 0xE0, kDdcData = 0xE1, kIdentification = 0xFC;
constexpr uint32_t Offset(uint32_t reg) { return 2 * reg; }
constexpr uint32_t Address(uint32_t reg) { return kFpga2Base + Offset(reg); }
// The window's offset of register r when the window shows CE0.
constexpr uint32_t WindowOffset(uint32_t reg) { return kFpga2Base - kEmifbCe0Base + Offset(reg); }

// Chip k (0-3) of the module: data low and high, write address (stores the
// data into that chip register), read address (fetches it; reads back as
// the chip's status).
inline constexpr unsigned kChipPositions = 4;
inline constexpr uint32_t kChipDataLow = 0xC0, kChipDataHigh = 0xC1, kChipWriteAddress = 0xC2,
                          kChipReadAddress = 0xC3, kChipStatus = kChipReadAddress, kChipStride = 8;
constexpr uint32_t ChipRegister(unsigned chip, uint32_t reg) { return reg + kChipStride * chip; }
inline constexpr uint16_t kStatusDetectorReady = 1u << 1;
inline constexpr unsigned kStatusChipIdShift = 2;
inline constexpr uint16_t kStatusChipIdMask = 0xF;

// control: bit 1 releases the chips from reset; the other bits strobe
// synchronisation.
inline constexpr uint16_t kControlRelease = 1u << 1, kControlSyncAll = 0xFFFF;
// identification: a low byte of 3 or more names a module with chips.
inline constexpr uint16_t kIdentificationModuleFirst = 3, kIdentificationCodeMask = 0xFF;

// The DDC FIFO: control picks the source and clears, status tells data
// ready and a frame's first word, the data port takes one word a read.
inline constexpr uint16_t kDdcSourceDdc = 0, kDdcSourceCounter = 1, kDdcSourceGenerator = 2, kDdcSourceMask = 3,
                          kDdcClear = 1u << 2;
inline constexpr uint16_t kDdcReady = 1u << 0, kDdcFrameStart = 1u << 1;
inline constexpr unsigned kDdcSlots = 16;  // words per frame: chip k channel c in slot 4k + c
// DDC select: (chip << 2) | channel chooses what the DDC data port reads.
constexpr uint16_t DdcSelection(unsigned chip, unsigned channel) { return static_cast<uint16_t>(chip << 2 | channel); }
}  // namespace fpga2

// The two DDC read ports as DSP addresses.
inline constexpr uint32_t kDdcFifoPort = fpga2::Address(fpga2::kDdcFifoData), kDdcDataPort = fpga2::Address(fpga2::kDdcData);

}  // namespace boardmap
