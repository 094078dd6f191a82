// Start-up: each way it can fail shows its message with the stop icon and
// keeps the main window from being shown; a good board starts.
#include <gtest/gtest.h>

#include "common/Status.h"
#include "monitor/app/CKESTREL_monitorDlg.h"
#include "monitor/app/CMonitorApp.h"
#include "monitor/core/CommandLine.h"
#include "platform/os/Strings.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

// Each builder starts from the rig's default Board() and changes one field, so a case differs from
// a good board in that respect alone.
sim::BoardConfig WithDevice(uint16_t device) {
  sim::BoardConfig c = Board();
  c.device = device;
  return c;
}
sim::BoardConfig WithoutMezzanine() {
  sim::BoardConfig c = Board();
  c.mezzanine = false;
  return c;
}
sim::BoardConfig WithStuckFpga() {
  sim::BoardConfig c = Board();
  c.faults.fpgaDoneStuckHigh = true;
  return c;
}

// One failing start-up: the boards booted (an empty list boots none), the command line, the
// library files handed to the app, and the string id the single message box must carry.
struct FailureCase {
  const char* name;
  std::vector<sim::BoardConfig> boards;
  std::string commandLine;
  LibraryFiles libraries;
  uint32_t message;
};

// gtest prints a failing parameter through this, so a case shows as its name.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartUpFailure : public MonitorTest, public testing::WithParamInterface<FailureCase> {};

// Start-up must return false, show exactly one box with the expected id and the stop icon in the
// icon bits (flags masked with 0xF0), and leave the window hidden.
TEST_P(StartUpFailure, ShowsItsMessageAndStops) {
  const FailureCase& c = GetParam();
  Boot(c.boards);
  CKESTREL_monitorDlg window;
  CMonitorApp app({c.commandLine, std::nullopt, c.libraries});
  EXPECT_FALSE(app.StartUp(window));
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  const ui::MessageBoxRequest& box = shell_.messageBoxes[0];
  EXPECT_EQ(box.stringId, c.message);
  EXPECT_EQ(box.flags & 0xF0, ui::kMbIconStop);
  // The text of 10009 quotes the refused option, as the next test checks, so it cannot equal the
  // bare loaded string; every other message must match its loaded text exactly.
  if (c.message != 10009) {
    EXPECT_EQ(box.text, os::LoadString(os::ExecutableModule(), c.message).value());
  }
  EXPECT_FALSE(window.isVisible());
}

// Default LibraryFiles, used by each case that does not name other library files.
const LibraryFiles kReal;

INSTANTIATE_TEST_SUITE_P(
    Messages, StartUpFailure,
    testing::Values(
        FailureCase{"NoBoard", {}, "", kReal, 10002},
        FailureCase{"WrongDevice", {WithDevice(0x0011)}, "", kReal, 10002},
        FailureCase{"BoardIndexPastTheBoards", {Board()}, "/board 3", kReal, 10002},
        FailureCase{"NoMezzanine", {WithoutMezzanine()}, "", kReal, 10003},
        FailureCase{"FpgaDoesNotConfigure", {WithStuckFpga()}, "", kReal, 10006},
        FailureCase{"BoardLibraryMissing", {Board()}, "", {"libvornex.so", "libnothing_here.so"}, 10001},
        FailureCase{"MezzanineLibraryLacksAName", {Board()}, "", {kFakeVornexWithoutSynchro, "libXKESTREL.so"}, 10000},
        FailureCase{"BoardCharacterBelowOne", {Board()}, "/board 0", kReal, 10009},
        FailureCase{"BoardCharacterPastSixteen", {Board()}, "/board Z", kReal, 10009}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// "/board 0" is refused while the command line is parsed, before any board object exists, so
// Device() stays null and the box quotes the option itself.
TEST_F(MonitorTest, ARefusedBoardCharacterNeverReachesTheBoardTables) {
  Boot();
  CKESTREL_monitorDlg window;
  CMonitorApp app({"/board 0", std::nullopt, {}});
  EXPECT_FALSE(app.StartUp(window));
  EXPECT_EQ(window.Device(), nullptr) << "no board object was made";
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_NE(shell_.messageBoxes[0].text.find("/board 0"), std::string::npos) << shell_.messageBoxes[0].text;
}

// Message 10009 tells what the option takes: one character, the digits 1-9
// and the seven characters after them for boards 10-16. Each of them selects
// its board; the characters on either side are refused.
TEST(BoardOptionMessage, NamesWhatTheOptionTakes) {
  EXPECT_EQ(os::LoadString(os::ExecutableModule(), 10009).value(),
            "Неверный номер устройства в командной строке: \"%s\".\nУкажите после \"/board \" один символ: цифру от 1 "
            "до 9 для устройств 1-9 или один из символов : ; < = > ? @ для устройств 10-16.");
  // The sixteen accepted characters in ASCII order; index k selects zero-based board k, e.g. ':'
  // at index 9 gives board 9, which is device 10. The neighbours '0' and 'A' are the refused
  // characters.
  const std::string named = "123456789:;<=>?@";
  for (size_t k = 0; k < named.size(); ++k) {
    const BoardOption o = ParseBoardOption(std::string("/board ") + named[k]);
    EXPECT_TRUE(o.valid) << named[k];
    EXPECT_EQ(o.board, static_cast<int32_t>(k)) << named[k] << ": device " << k + 1;
  }
  for (const char* refused : {"/board 0", "/board A"}) EXPECT_FALSE(ParseBoardOption(refused).valid) << refused;
}

// Only S_FALSE from the presence check stops start-up with a message; E_FAIL and S_OK both let it
// start with no box. The test relies on the answer set through the short-lived probe still holding
// when the app opens its own device; boxes are cleared so each answer is judged alone.
TEST_F(MonitorTest, OnlyNotFoundStopsForTheMezzanine) {
  Boot();
  for (int32_t answer : {S_FALSE, E_FAIL, S_OK}) {
    CKESTREL_monitorDlg window;
    CMonitorApp app({"", std::nullopt, {kFakeVornex, "libXKESTREL.so"}});
    auto probe = std::make_unique<CBoardDevice>(0, LibraryFiles{kFakeVornex, "libXKESTREL.so"});
    Fake(*probe).isPresent = answer;
    probe.reset();
    shell_.messageBoxes.clear();
    EXPECT_EQ(app.StartUp(window), answer != S_FALSE) << answer;
    EXPECT_EQ(shell_.messageBoxes.empty(), answer != S_FALSE) << answer;
  }
}

// "/board 2" selects zero-based board 1, the second one, so the device must carry that board's
// configuration 2 and configure only its FPGA.
TEST_F(MonitorTest, AGoodBoardStartsWithItsConfiguration) {
  sim::BoardConfig second = Board();
  second.configuration = 2;
  Boot({Board(), second});
  CKESTREL_monitorDlg window;
  CMonitorApp app({"/board 2", std::nullopt, {}});
  ASSERT_TRUE(app.StartUp(window));
  EXPECT_TRUE(shell_.messageBoxes.empty());
  ASSERT_NE(window.Device(), nullptr);
  EXPECT_EQ(window.Device()->m_board, 1);
  EXPECT_EQ(window.Device()->m_configuration, 2);
  EXPECT_TRUE(Inspect(1).FpgaConfigured());
  EXPECT_FALSE(Inspect(0).FpgaConfigured()) << "board 1 was not touched";
}

}  // namespace
}  // namespace monitor_test
