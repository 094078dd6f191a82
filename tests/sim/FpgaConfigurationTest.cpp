/*
 * Checks the generated FPGA configuration image and the model's handling of it at three levels.
 * First, the image bytes against the format, an independent zlib CRC-32 and the file written by
 * the build. Second, FpgaImageChecker fed byte by byte with damaged or short images. Third, the
 * whole handshake driven over the bus by PinDriver, with faults injected through a machine
 * configuration string. The last tests look at the serial port pin control register that carries
 * the configuration clock and data, and at a control pulse that clears an FPGA loaded at start.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "common/BoardMap.h"
#include "sim/Board.h"
#include "sim/FpgaImageChecker.h"
#include "sim/Inspector.h"
#include "tests/sim/PinDriver.h"

namespace {

TEST(FpgaImage, GeneratedImageHasTheFormat) {
  const auto image = sim::BuildFpgaImage();
  ASSERT_EQ(image.size(), sim::kFpgaImageSize);
  EXPECT_EQ(image[0], 0xFF);
  EXPECT_EQ(image[16], 0xAA);
  EXPECT_EQ(image[19], 0x66);
  sim::FpgaImageChecker checker;
  for (uint8_t byte : image) checker.Feed(byte);
  EXPECT_EQ(checker.GetState(), sim::FpgaImageChecker::State::Accepted);
  EXPECT_EQ(checker.DesignId(), sim::kFpgaDesignId);
}

// The image and its checker share the model's CRC code; an independent CRC-32
// keeps a shared mistake from hiding.
TEST(FpgaImage, ItsCrcIsTheStandardCrc32) {
  const auto image = sim::BuildFpgaImage();
  // The CRC covers everything from the end of the preamble to just before the last four bytes,
  // which hold it least significant byte first.
  const size_t covered = sim::kFpgaImageSize - 4 - sim::kFpgaPreambleSize;
  const uLong expected = crc32(0L, image.data() + sim::kFpgaPreambleSize, static_cast<uInt>(covered));
  const uint32_t stored = image[sim::kFpgaImageSize - 4] | image[sim::kFpgaImageSize - 3] << 8 |
                          image[sim::kFpgaImageSize - 2] << 16 | uint32_t{image[sim::kFpgaImageSize - 1]} << 24;
  EXPECT_EQ(stored, expected);
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // The standard CRC-32 of "123456789" is 0xCBF43926; checking both zlib and sim::Crc32 against it
  // ties the model's function to the standard.
  EXPECT_EQ(crc32(0L, check, sizeof check), 0xCBF43926u) << "the standard check value";
  EXPECT_EQ(sim::Crc32(0, check, sizeof check), 0xCBF43926u);
}

TEST(FpgaImage, TheBuildWritesTheSameImage) {
  // KESTREL_FPGA_IMAGE_PATH is supplied by the build, and the file there must match BuildFpgaImage
  // byte for byte.
  std::ifstream file(KESTREL_FPGA_IMAGE_PATH, std::ios::binary);
  ASSERT_TRUE(file) << KESTREL_FPGA_IMAGE_PATH;
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, sim::BuildFpgaImage());
}

// Damage to the image and the byte count at which the FPGA gives up.
struct Damage {
  const char* name;
  size_t offset;
  uint8_t xorMask;
  size_t rejectedAfter;  // bytes received when it is refused
  friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
};

class FpgaImageDamage : public testing::TestWithParam<Damage> {};

TEST_P(FpgaImageDamage, IsRefusedWhereTheFpgaNoticesIt) {
  auto image = sim::BuildFpgaImage();
  image[GetParam().offset] ^= GetParam().xorMask;
  sim::FpgaImageChecker checker;
  for (uint8_t byte : image) checker.Feed(byte);
  EXPECT_EQ(checker.GetState(), sim::FpgaImageChecker::State::Rejected);
  EXPECT_EQ(checker.BytesSeen(), GetParam().rejectedAfter);
}

// The cases expect a damaged sync byte to be refused at kFpgaMaxPreamble + 1 bytes and a damaged
// length byte at 28. Payload or CRC damage is refused only after the full image.
INSTANTIATE_TEST_SUITE_P(
    Cases, FpgaImageDamage,
    testing::Values(Damage{"sync", 17, 0x01, sim::kFpgaMaxPreamble + 1}, Damage{"length", 25, 0x01, 28},
                    Damage{"payload", 5000, 0x80, sim::kFpgaImageSize},
                    Damage{"crc", sim::kFpgaImageSize - 1, 0x01, sim::kFpgaImageSize}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FpgaImage, ShortImageNeverCompletes) {
  auto image = sim::BuildFpgaImage();
  image.erase(image.end() - 100, image.end());
  sim::FpgaImageChecker checker;
  for (uint8_t byte : image) checker.Feed(byte);
  // Without its last 100 bytes the image never reaches the end, so the checker stays in Receiving
  // rather than rejecting.
  EXPECT_EQ(checker.GetState(), sim::FpgaImageChecker::State::Receiving);
}

constexpr auto kAccepted = sim::FpgaImageChecker::State::Accepted;
constexpr auto kRejected = sim::FpgaImageChecker::State::Rejected;
constexpr auto kReceiving = sim::FpgaImageChecker::State::Receiving;

// The whole handshake through the bus, as the board library runs it.
struct Run {
  const char* name;
  const char* faults;       // KESTREL_SIM faults
  size_t damageOffset;      // 0: the image as generated
  bool extraClocks;
  int failingStep;          // 0: success
  sim::FpgaImageChecker::State verdict;
  friend void PrintTo(const Run& c, std::ostream* os) { *os << c.name; }
};

class FpgaConfiguration : public testing::TestWithParam<Run> {};

TEST_P(FpgaConfiguration, EndsAsTheLinesSay) {
  sim::MachineConfig machine;
  std::string error;
  // The fault list is appended to "faults="; the empty list gives a machine without faults.
  ASSERT_TRUE(sim::ParseMachineConfig(std::string("faults=") + GetParam().faults, &machine, &error)) << error;
  sim::Board board(machine.board);
  simtest::BoardBus bus(board);
  simtest::PinDriver pins(bus);
  sim::Inspector inspect(board);
  auto image = sim::BuildFpgaImage();
  // XOR 0x10 at the offset; an offset of 0 means no damage, so byte 0 is never damaged here.
  if (GetParam().damageOffset) image[GetParam().damageOffset] ^= 0x10;

  EXPECT_EQ(pins.ConfigureFpga(image, GetParam().extraClocks), GetParam().failingStep);
  const bool configured = GetParam().failingStep == 0;
  EXPECT_EQ(inspect.FpgaConfigured(), configured);
  EXPECT_EQ(bus.Read16(boardmap::fpga1::Address(boardmap::fpga1::kId)), configured ? sim::kFpgaDesignId : 0xFFFFu)
      << "FPGA1 answers on the bus only once configured";
  EXPECT_EQ(inspect.FpgaImageState(), GetParam().verdict);
  // Steps 5 and 7 fail before the image is sent, so the model has received no byte.
  if (GetParam().failingStep == 5 || GetParam().failingStep == 7) {
    EXPECT_EQ(inspect.FpgaBytesReceived(), 0u) << "no image byte was sent";
  }
}

// NoExtraClocks fails at step 11 even though the checker accepts the image.
INSTANTIATE_TEST_SUITE_P(
    Cases, FpgaConfiguration,
    testing::Values(Run{"Success", "", 0, true, 0, kAccepted}, Run{"DoneStuckHigh", "fpga_done_stuck_high", 0, true, 5, kReceiving},
                    Run{"StatusNeverRises", "fpga_status_never_rises", 0, true, 7, kReceiving},
                    Run{"CorruptPayload", "", 40000, true, 9, kRejected},
                    Run{"CorruptCrc", "", sim::kFpgaImageSize - 2, true, 9, kRejected},
                    Run{"NoExtraClocks", "", 0, false, 11, kAccepted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FpgaConfigurationPins, LastWriteIsClockHighWithDataLow) {
  sim::Board board{sim::BoardConfig{}};
  simtest::BoardBus bus(board);
  simtest::PinDriver pins(bus);
  sim::Inspector inspect(board);
  ASSERT_EQ(pins.ConfigureFpga(sim::BuildFpgaImage()), 0);
  EXPECT_EQ(inspect.RegisterLog(0x018C0024).back(), 0xFF02u);
  EXPECT_EQ(inspect.RegisterWrites(0x018C0024), 2352552u + 48u + 4u);
  const auto history = inspect.McbspPins(0);
  EXPECT_EQ(history.Last().back(), sim::SerialPins::kClock);
  // Two pin changes per bit, eight bits per byte, over the image plus two more bytes give the
  // least number of changes expected.
  EXPECT_GE(history.Count(), 2u * 8 * (sim::kFpgaImageSize + 2)) << "every clock edge is a pin change";
}

// A byte write to PCR keeps the other lanes (XIOEN among them) and moves the
// pins to the merged value; it is counted like a whole write.
TEST(FpgaConfigurationPins, ByteWriteToPinControlDrivesTheMergedValue) {
  sim::Board board{sim::BoardConfig{}};
  simtest::BoardBus bus(board);
  simtest::PinDriver pins(bus);
  sim::Inspector inspect(board);
  bus.WriteRegister(0x018C0008, 0);
  pins.SetPcr(0, 0x2002);
  // A byte write in space 1 at the offset from 0x01800000 replaces only the lowest byte, so 0x2002
  // with 0x28 becomes 0x2028.
  board.Write(1, 0x018C0024 - 0x01800000, bus::Width::Byte, 0x28);
  EXPECT_EQ(bus.ReadRegister(0x018C0024), 0x2028u);
  EXPECT_EQ(inspect.McbspPins(0).Last().back(), sim::SerialPins::kFrame | sim::SerialPins::kData);
  EXPECT_EQ(inspect.RegisterLog(0x018C0024).back(), 0x2028u);
  // SetPcr's write and the byte write make two.
  EXPECT_EQ(inspect.RegisterWrites(0x018C0024), 2u);
}

TEST(FpgaConfigurationPins, ControlPulseClearsALoadedFpga) {
  sim::BoardConfig config;
  config.fpgaLoaded = true;
  sim::Board board(config);
  simtest::BoardBus bus(board);
  simtest::PinDriver pins(bus);
  EXPECT_EQ(bus.Read16(boardmap::fpga1::Address(boardmap::fpga1::kId)), sim::kFpgaDesignId);
  bus.WriteRegister(0x01B00000, 0x1FE);
  EXPECT_EQ(bus.ReadRegister(0x01B00008) & 0xA, 0xAu) << "status and done high while loaded";
  bus.WriteRegister(0x018C0008, 0);
  // PCR 0xFF2A clears the loaded FPGA: afterwards its ID reads 0xFFFF and status and done drop.
  pins.SetPcr(0, 0xFF2A);
  EXPECT_EQ(bus.Read16(boardmap::fpga1::Address(boardmap::fpga1::kId)), 0xFFFFu);
  EXPECT_EQ(bus.ReadRegister(0x01B00008) & 0xA, 0u) << "status and done low while cleared";
}

}  // namespace
