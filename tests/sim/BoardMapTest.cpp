// The board map the host and the model's programs use (common/BoardMap.h)
// against the board model's own address decoder and device tables: one map,
// held together here, so that neither side can move an address or a bit alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/BoardMap.h"
#include "sim/AdcFifo.h"
#include "sim/AddressDecoder.h"
#include "sim/Board.h"
#include "sim/DdcFifo.h"
#include "sim/Fpga1.h"
#include "sim/HostPort.h"
#include "sim/Mezzanine.h"

namespace {

// Pairs one constant as the host's board map defines it with the model's own value; the name
// labels any mismatch.
struct Pair {
  const char* name;
  uint32_t host;
  uint32_t model;
};

using sim::AddressDecoder;
using sim::Mezzanine;
namespace fpga1 = boardmap::fpga1;
namespace fpga2 = boardmap::fpga2;

// Some rows pair constants with different names: the EMIFB CE1 base must equal the decoder's CE0
// end, and the EMIFB CE0 base must equal FPGA1's base.
const Pair kSpaces[] = {
    {"internal memory size", boardmap::kInternalMemorySize, sim::Board::kInternalMemorySize},
    {"register view", boardmap::kRegisterViewBase, AddressDecoder::kRegistersBase},
    {"register view end", boardmap::kRegisterViewEnd, AddressDecoder::kRegistersEnd},
    {"register view size", boardmap::kRegisterViewSize, sim::Board::kRegisterSpaceSize},
    {"memory window size", boardmap::kWindowSize, sim::Board::kMemoryWindowSize},
    {"window page shift", boardmap::kWindowPageShift, sim::HostPort::kDsppPageShift},
    {"EMIFB CE0", boardmap::kEmifbCe0Base, AddressDecoder::kFpga1Base},
    {"EMIFB CE1", boardmap::kEmifbCe1Base, AddressDecoder::kCe0End},
    {"EMIFB CE1 end", boardmap::kEmifbCe1End, AddressDecoder::kCe1End},
    {"FPGA1", boardmap::kFpga1Base, AddressDecoder::kFpga1Base},
    {"FPGA2", boardmap::kFpga2Base, AddressDecoder::kFpga2Base},
    {"FPGA2 end", boardmap::kFpga2End, AddressDecoder::kFpga2End},
    {"ADC FIFO port", boardmap::kAdcFifoPort, AddressDecoder::kFifoBase},
    {"SDRAM", boardmap::kSdramBase, sim::Board::kSdramBase},
    {"SDRAM size", boardmap::kSdramSize, sim::Board::kSdramSize},
};

// Besides register offsets, the FPGA1 table pairs the status, mode and config bits and the FIFO
// depth with the ADC FIFO model's values.
const Pair kFpga1[] = {
    {"ID", fpga1::kId, sim::Fpga1::kId},
    {"CONTROL", fpga1::kControl, sim::Fpga1::kControl},
    {"MODE", fpga1::kMode, sim::Fpga1::kMode},
    {"TEST", fpga1::kTest, sim::Fpga1::kTest},
    {"LEVEL", fpga1::kLevel, sim::Fpga1::kLevel},
    {"CONFIG", fpga1::kConfig, sim::Fpga1::kConfig},
    {"status ready", fpga1::kStatusReady, sim::AdcFifo::kStatusReady},
    {"status full", fpga1::kStatusFull, sim::AdcFifo::kStatusFull},
    {"status empty", fpga1::kStatusEmpty, sim::AdcFifo::kStatusEmpty},
    {"status running", fpga1::kStatusRunning, sim::AdcFifo::kStatusRunning},
    {"mode counter", fpga1::kModeCounter, sim::AdcFifo::kModeCounter},
    {"mode clear", fpga1::kModeClear, sim::AdcFifo::kModeClear},
    {"config events", fpga1::kConfigEvents, sim::AdcFifo::kConfigEventEnable},
    {"config write enable", fpga1::kConfigWriteEnable, sim::AdcFifo::kConfigWriteEnable},
    {"FIFO depth", fpga1::kFifoDepth, sim::AdcFifo::kDepth},
};

// The "register offset" row checks that both Offset functions turn the same register into the same
// byte offset, not just that the register numbers match. The DDC source and clear rows are paired
// with the DDC FIFO model's constants.
const Pair kFpga2[] = {
    {"test", fpga2::kTest, Mezzanine::kTest},
    {"DDC control", fpga2::kDdcControl, Mezzanine::kDdcControl},
    {"DDC status", fpga2::kDdcStatus, Mezzanine::kDdcStatus},
    {"DDC FIFO data", fpga2::kDdcFifoData, Mezzanine::kDdcFifoData},
    {"DDC step", fpga2::kDdcStep, Mezzanine::kDdcStep},
    {"DDC top", fpga2::kDdcTop, Mezzanine::kDdcTop},
    {"control", fpga2::kControl, Mezzanine::kControl},
    {"module words", fpga2::kModuleWords, Mezzanine::kModuleWords},
    {"module word count", fpga2::kModuleWordCount, Mezzanine::kModuleWordCount},
    {"chip data low", fpga2::kChipDataLow, Mezzanine::kChipBase},
    {"DDC select", fpga2::kDdcSelect, Mezzanine::kDdcSelect},
    {"DDC data", fpga2::kDdcData, Mezzanine::kDdcData},
    {"identification", fpga2::kIdentification, Mezzanine::kIdentification},
    {"chip positions", fpga2::kChipPositions, Mezzanine::kPositions},
    {"register offset", fpga2::Offset(fpga2::kIdentification), Mezzanine::Offset(Mezzanine::kIdentification)},
    {"control release", fpga2::kControlRelease, Mezzanine::kControlRelease},
    {"DDC ready", fpga2::kDdcReady, Mezzanine::kDdcReady},
    {"DDC frame start", fpga2::kDdcFrameStart, Mezzanine::kDdcFrameStart},
    {"detector ready", fpga2::kStatusDetectorReady, Mezzanine::kStatusDetectorReady},
    {"DDC source DDC", fpga2::kDdcSourceDdc, sim::DdcFifo::kDdc},
    {"DDC source counter", fpga2::kDdcSourceCounter, sim::DdcFifo::kCounter},
    {"DDC source generator", fpga2::kDdcSourceGenerator, sim::DdcFifo::kGenerator},
    {"DDC source mask", fpga2::kDdcSourceMask, sim::DdcFifo::kSourceMask},
    {"DDC clear", fpga2::kDdcClear, sim::DdcFifo::kClear},
    {"DDC slots", fpga2::kDdcSlots, sim::DdcFifo::kSlots},
};

// Taking the array by reference lets the size come from the type. EXPECT_EQ is non-fatal, so every
// row is checked even after a mismatch.
template <size_t N>
void ExpectAgreement(const Pair (&table)[N]) {
  for (const Pair& p : table) EXPECT_EQ(p.host, p.model) << p.name;
}

TEST(BoardMap, NamesAgreeWithTheModelsDecoderAndDevices) {
  ExpectAgreement(kSpaces);
  ExpectAgreement(kFpga1);
  ExpectAgreement(kFpga2);
}

// The mezzanine's registers answer at the addresses the map composes, as the
// DSP's own bus reaches them (no FPGA image needed: FPGA2's side is there).
TEST(BoardMap, ComposedMezzanineAddressesReachTheModel) {
  sim::Board board(sim::BoardConfig{});
  sim::DspBus& dsp = board.GetDspBus();
  // The value goes in over the DSP bus, is then read straight from the mezzanine's register
  // storage and back over the bus, so the composed address and the model's offset must name the
  // same register.
  dsp.Write(fpga2::Address(fpga2::kTest), bus::Width::Half, 0xA55A);
  EXPECT_EQ(board.GetMezzanine().Registers().Value(Mezzanine::Offset(Mezzanine::kTest)), 0xA55Au);
  EXPECT_EQ(dsp.Read(fpga2::Address(fpga2::kTest), bus::Width::Half), 0xA55Au);
  // Only the masked identification code is compared, and it must be at least the first module
  // code.
  EXPECT_GE(dsp.Read(fpga2::Address(fpga2::kIdentification), bus::Width::Half) & fpga2::kIdentificationCodeMask,
            fpga2::kIdentificationModuleFirst);
  // For each chip k, the chip-id field of the status register at the composed chip address must
  // read k, which ties ChipRegister's per-chip step to the model's.
  for (unsigned k = 0; k < board.GetMezzanine().Chips(); ++k) {
    const uint32_t status = dsp.Read(fpga2::Address(fpga2::ChipRegister(k, fpga2::kChipStatus)), bus::Width::Half);
    EXPECT_EQ(status >> fpga2::kStatusChipIdShift & fpga2::kStatusChipIdMask, k) << "chip " << k;
  }
}

// The window a monitor maps at CE0 shows FPGA2's registers at their offset.
TEST(BoardMap, WindowOffsetsComposeTheSameAddress) {
  // Covers a plain register, the control register and a per-chip register.
  for (uint32_t reg : {fpga2::kTest, fpga2::kControl, fpga2::ChipRegister(3, fpga2::kChipStatus)})
    EXPECT_EQ(boardmap::kEmifbCe0Base + fpga2::WindowOffset(reg), fpga2::Address(reg));
  // The DDC FIFO and DDC data ports must equal FPGA2's base plus the mezzanine's offset for the
  // same register.
  EXPECT_EQ(boardmap::kDdcFifoPort, AddressDecoder::kFpga2Base + Mezzanine::Offset(Mezzanine::kDdcFifoData));
  EXPECT_EQ(boardmap::kDdcDataPort, AddressDecoder::kFpga2Base + Mezzanine::Offset(Mezzanine::kDdcData));
}

}  // namespace
