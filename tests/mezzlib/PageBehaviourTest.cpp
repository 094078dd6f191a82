// The pages' controls against the register fake: what each field accepts and
// refuses, what Apply stores and sends, what Cancel brings back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mezzlib/AgcCodec.h"
#include "mezzlib/DetectorCodec.h"
#include "mezzlib/FilterChain.h"
#include "mezzlib/InputCodec.h"
#include "mezzlib/RoutingCodec.h"
#include "mezzlib/FieldText.h"
#include "mezzlib/pages/VornexPages.h"
#include "platform/ui/StringTable.h"
#include "tests/mezzlib/PageFixture.h"

namespace {

using vornex::CISL5216FilterPage2;
using vornex::CISL5216FilterPage3;
using vornex::CISL5216FilterPage4;
using vornex::CISL5216FilterPage5;
using vornex::CISL5216Page1;
using vornex::CISL5216Page3;
using vornex::CVORNEXPage1;

// Adds temporary files to PageFixture and removes them when each test ends.
class PageBehaviour : public PageFixture {
 protected:
  // The process id in the name keeps concurrent test runs apart; every path is recorded for
  // TearDown, whether or not anything is ever created there.
  std::string TempPath(const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kestrel_pages_" + std::to_string(getpid()) + "_" + name)).string();
    made_.push_back(path);
    return path;
  }
  void TearDown() override {
    // remove_all also handles the folder case, and returns without error for a path that was never
    // created; it runs before the base TearDown.
    for (const std::string& p : made_) std::filesystem::remove_all(p);
    PageFixture::TearDown();
  }
  std::vector<std::string> made_;
};

// Addresses are accepted in hex or decimal and shown back as uppercase hex, data as four hex
// digits: "128" becomes "0x80" and reads 0x1234, and 255 becomes "0xFF" and reads an unset
// register as 0x0000.
TEST_F(PageBehaviour, ModuleRegisterAddressesAreReadAndShownBackInHex) {
  CSAPrefsSubDlg* page = ModulePage();
  fake().registers[0x80] = 0x1234;
  fake().registers[0xFC] = 0x0303;
  struct Case {
    const char* address;
    const char* shown;
    const char* data;
  };
  const Case cases[] = {{"0x80", "0x80", "0x1234"}, {"128", "0x80", "0x1234"}, {"0xFC", "0xFC", "0x0303"},
                        {"255", "0xFF", "0x0000"}};
  for (const Case& c : cases) {
    Type(page, CVORNEXPage1::kAddress, c.address);
    Click(page, CVORNEXPage1::kRead);
    EXPECT_TRUE(shell_.messageBoxes.empty()) << c.address;
    EXPECT_EQ(Text(page, CVORNEXPage1::kAddress), c.shown) << c.address;
    EXPECT_EQ(Text(page, CVORNEXPage1::kData), c.data) << c.address;
  }
}

TEST_F(PageBehaviour, ABadModuleAddressIsRefusedForReadAndWriteAlike) {
  CSAPrefsSubDlg* page = ModulePage();
  // 300 digits, to test an address far longer than any number.
  const std::string tooLong(300, '7');
  // Covers one past 0xFF, empty, a bare prefix, letters, a negative, an overflowing hex number and
  // the long string; each must be refused by both buttons with message 10006.
  for (const char* bad : {"0x100", "256", "", "0x", "abc", "-1", "0x1FFFFFFFFFFFFFFFFFFFF", tooLong.c_str()}) {
    for (uint32_t button : {CVORNEXPage1::kRead, CVORNEXPage1::kWrite}) {
      Type(page, CVORNEXPage1::kAddress, bad);
      Type(page, CVORNEXPage1::kData, "0x0001");
      // The log is cleared after typing, so only the click's register accesses are counted.
      fake().ClearLog();
      Click(page, button);
      ExpectRefused(page, CVORNEXPage1::kAddress, 10006, std::string(bad) + (button == CVORNEXPage1::kRead ? " read" : " write"));
      EXPECT_TRUE(fake().accesses.empty()) << bad;
    }
  }
}

TEST_F(PageBehaviour, ModuleRegisterWritesTakeSixteenBitData) {
  CSAPrefsSubDlg* page = ModulePage();
  Type(page, CVORNEXPage1::kAddress, "0x90");
  // 4660 is 0x1234, so decimal input is shown back as hex and written unchanged.
  Type(page, CVORNEXPage1::kData, "4660");
  Click(page, CVORNEXPage1::kWrite);
  EXPECT_TRUE(shell_.messageBoxes.empty());
  EXPECT_EQ(Text(page, CVORNEXPage1::kData), "0x1234");
  EXPECT_EQ(fake().registers[0x90], 0x1234);
  // Past 16 bits, empty, a bare prefix and a prefix without its 0 are all refused with 10007, and
  // none reaches the fake.
  for (const char* bad : {"0x10000", "65536", "", "0x", "x1"}) {
    Type(page, CVORNEXPage1::kData, bad);
    fake().ClearLog();
    Click(page, CVORNEXPage1::kWrite);
    ExpectRefused(page, CVORNEXPage1::kData, 10007, bad);
    EXPECT_TRUE(fake().accesses.empty()) << bad;
  }
}

TEST_F(PageBehaviour, AFailedModuleReadShowsItsMessage) {
  CSAPrefsSubDlg* page = ModulePage();
  Type(page, CVORNEXPage1::kAddress, "0x10");
  // The fake fails reads only while readFailure is set; it is cleared right after the click so
  // later steps read normally.
  fake().readFailure = VORNEX_E_FAIL;
  Click(page, CVORNEXPage1::kRead);
  fake().readFailure = 0;
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10000u);
}

TEST_F(PageBehaviour, ABadModuleFileLeavesTheStoredImageAsItWas) {
  CSAPrefsSubDlg* page = ModulePage();
  // A byte copy of the image, compared after each failed load.
  const ModuleConfig before = Stored();
  // A good file whose size word is wrong, one cut short, a folder, a missing file.
  const std::string good = TempPath("good.vornex");
  // The good file is saved from the board's current image, so loading it later changes nothing but
  // the path field.
  ASSERT_EQ(VORNEX_ConfigSaveFile(kBoard, good.c_str()), VORNEX_S_OK);
  std::vector<char> bytes(std::filesystem::file_size(good));
  std::ifstream(good, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string wrongSize = TempPath("size.vornex");
  std::vector<char> patched = bytes;
  // Overwrites byte 4; the case list expects this to draw message 10004, unlike the other
  // failures.
  patched[4] = 0x11;
  std::ofstream(wrongSize, std::ios::binary).write(patched.data(), static_cast<std::streamsize>(patched.size()));
  const std::string truncated = TempPath("short.vornex");
  // Keeps only the first 1000 bytes.
  std::ofstream(truncated, std::ios::binary).write(bytes.data(), 1000);
  const std::string folder = TempPath("folder.vornex");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path;
    uint32_t message;
  };
  // The wrong size word gives 10004; a short file, a folder and a missing file all give 10002.
  const Case cases[] = {{wrongSize, 10004}, {truncated, 10002}, {folder, 10002}, {TempPath("missing"), 10002}};
  for (const Case& c : cases) {
    shell_.fileDialogAnswers.push_back(c.path);
    Click(page, CVORNEXPage1::kLoad);
    ASSERT_EQ(shell_.messageBoxes.size(), 1u) << c.path;
    EXPECT_EQ(shell_.messageBoxes[0].stringId, c.message) << c.path;
    shell_.messageBoxes.clear();
    // The whole stored image must match byte for byte, and the path field must stay empty.
    EXPECT_EQ(std::memcmp(&Stored(), &before, sizeof before), 0) << c.path;
    EXPECT_EQ(Text(page, CVORNEXPage1::kPath), "") << c.path;
  }
  shell_.fileDialogAnswers.push_back(good);
  Click(page, CVORNEXPage1::kLoad);
  EXPECT_TRUE(shell_.messageBoxes.empty());
  // Only a successful load fills the path field, with the shortened form of the path.
  EXPECT_EQ(Text(page, CVORNEXPage1::kPath), vornex::ShortenPath(good));
  // Four failed loads plus the good one give five dialogs; the first is an open dialog whose first
  // of two filters is *.vornex.
  ASSERT_EQ(shell_.fileDialogs.size(), 5u);
  EXPECT_FALSE(shell_.fileDialogs[0].save);
  ASSERT_EQ(shell_.fileDialogs[0].filters.size(), 2u);
  EXPECT_EQ(shell_.fileDialogs[0].filters[0].pattern, "*.vornex");
}

TEST_F(PageBehaviour, ModuleSaveWritesTheStoredImage) {
  CSAPrefsSubDlg* page = ModulePage();
  const std::string path = TempPath("saved.vornex");
  shell_.fileDialogAnswers.push_back(path);
  Click(page, CVORNEXPage1::kSave);
  EXPECT_TRUE(shell_.messageBoxes.empty());
  // The saved image is 24552 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 24552u);
  ASSERT_EQ(shell_.fileDialogs.size(), 1u);
  EXPECT_TRUE(shell_.fileDialogs[0].save);
  EXPECT_EQ(shell_.fileDialogs[0].defaultExtension, "vornex");
  // A file under a folder that does not exist cannot be written and draws message 10003.
  shell_.fileDialogAnswers.push_back(TempPath("no/such/folder/x.vornex"));
  Click(page, CVORNEXPage1::kSave);
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10003u);
}

TEST_F(PageBehaviour, TheChipPageTakesScriptsAndRecordsByTheirExactExtension) {
  // The page belongs to chip 1, while the record is saved from chip 2 so a load shows a change.
  CSAPrefsSubDlg* page = ChipPage(1, kChipPage);
  const std::string record = TempPath("chip.isl");
  ASSERT_EQ(VORNEX_Device_ConfigSaveFile(kBoard, 2, record.c_str()), VORNEX_S_OK);
  const std::string capitals = TempPath("chip.ISL");
  // The same bytes under an uppercase extension, which the page must refuse.
  std::filesystem::copy_file(record, capitals);
  const std::string script = TempPath("bad.bat");
  // The second line is not a register write, so the whole script is refused before anything is
  // stored.
  std::ofstream(script) << "wr216 0x300 0 0xF800 0x0\nnot a register write\n";
  const ModuleConfig before = Stored();
  for (const std::string& refused : {capitals, script}) {
    shell_.fileDialogAnswers.push_back(refused);
    Click(page, CISL5216Page1::kLoad);
    ASSERT_EQ(shell_.messageBoxes.size(), 1u) << refused;
    EXPECT_EQ(shell_.messageBoxes[0].stringId, 10102u) << refused;
    shell_.messageBoxes.clear();
    EXPECT_EQ(std::memcmp(&Stored(), &before, sizeof before), 0) << refused;
  }
  shell_.fileDialogAnswers.push_back(record);
  Click(page, CISL5216Page1::kLoad);
  EXPECT_TRUE(shell_.messageBoxes.empty());
  // Loading chip 2's record on chip 1's page copies chip 2's globals into chip 1.
  EXPECT_EQ(std::memcmp(&Stored().chips[1].globals, &before.chips[2].globals, sizeof before.chips[2].globals), 0);
  // Three loads give three dialogs; the filter list has three entries with *.bat second.
  ASSERT_EQ(shell_.fileDialogs.size(), 3u);
  ASSERT_EQ(shell_.fileDialogs[0].filters.size(), 3u);
  EXPECT_EQ(shell_.fileDialogs[0].filters[1].pattern, "*.bat");
}

TEST_F(PageBehaviour, ChipRegistersUseThirtyTwoBitData) {
  CSAPrefsSubDlg* page = ChipPage(0, kChipPage);
  Type(page, CISL5216Page1::kAddress, "0x1013");
  // 4294967295 is the largest 32-bit value and is shown as 0xFFFFFFFF.
  Type(page, CISL5216Page1::kData, "4294967295");
  Click(page, CISL5216Page1::kWrite);
  EXPECT_TRUE(shell_.messageBoxes.empty());
  EXPECT_EQ(Text(page, CISL5216Page1::kAddress), "0x1013");
  EXPECT_EQ(Text(page, CISL5216Page1::kData), "0xFFFFFFFF");
  EXPECT_EQ(fake().chips[0][0x1013], 0xFFFFFFFFu);
  // The field is emptied first so the read must refill it from the fake.
  Type(page, CISL5216Page1::kData, "");
  Click(page, CISL5216Page1::kRead);
  EXPECT_EQ(Text(page, CISL5216Page1::kData), "0xFFFFFFFF");
  // Past 32 bits, negative, a bare prefix and empty data are refused with 10107.
  for (const char* bad : {"0x100000000", "4294967296", "-1", "0x", ""}) {
    Type(page, CISL5216Page1::kData, bad);
    Click(page, CISL5216Page1::kWrite);
    ExpectRefused(page, CISL5216Page1::kData, 10107, bad);
  }
  // Chip addresses are limited to 16 bits; larger ones and a bare prefix are refused with 10106.
  for (const char* bad : {"0x10000", "65536", "0x"}) {
    Type(page, CISL5216Page1::kAddress, bad);
    Click(page, CISL5216Page1::kRead);
    ExpectRefused(page, CISL5216Page1::kAddress, 10106, bad);
  }
}

TEST_F(PageBehaviour, TheDetectorIntervalIsContinuousBelowTwoAndRefusedAbove65535) {
  CSAPrefsSubDlg* page = ChipPage(0, kDetector);
  // An interval of 1 is stored with the continuous bit 0x100000, shown as the continuous word, and
  // the result field is reset to dashes.
  Type(page, CISL5216Page3::kInterval, "1");
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  EXPECT_EQ(Text(page, CISL5216Page3::kInterval), "непрерывно");
  EXPECT_EQ(Text(page, CISL5216Page3::kResult), "--------------------");
  const uint32_t control = Stored().chips[0].globals[5];
  EXPECT_NE(control & 0x100000u, 0u) << "stored as continuous";
  // Apply sends the stored word straight to the chip at 0xF805.
  EXPECT_EQ(fake().chips[0][0xF805], control);
  for (const char* bad : {"70000", "abc", "", "-5", "65536"}) {
    Type(page, CISL5216Page3::kInterval, bad);
    page->OnApply();
    ExpectRefused(page, CISL5216Page3::kInterval, 10008, bad);
    // A refused interval leaves the page modified and the stored word untouched.
    EXPECT_TRUE(page->m_bModified) << bad;
    EXPECT_EQ(Stored().chips[0].globals[5], control) << bad;
  }
  Type(page, CISL5216Page3::kInterval, "1000");
  page->OnApply();
  // 1000 is stored as 998 with bits 0xF0000 kept from before, and the continuous bit, inside the
  // mask, is cleared.
  EXPECT_EQ(Stored().chips[0].globals[5] & 0x1FFFFFu, (control & 0xF0000u) | 998u);
}

TEST_F(PageBehaviour, TheLeakListServesTheQuasiIntegralDetectorOnly) {
  CSAPrefsSubDlg* page = ChipPage(0, kDetector);
  // The order ends on type 0 so the leak list is left enabled.
  for (int type : {1, 2, 0}) {
    Choose(page, CISL5216Page3::kType, type);
    EXPECT_EQ(page->IsItemEnabled(CISL5216Page3::kLeak), type == 0) << type;
  }
  // The module fixes the detector's demultiplexer, number format and interpolation.
  for (uint32_t id : {CISL5216Page3::kDemultiplexer, CISL5216Page3::kNumberFormat, CISL5216Page3::kFormat,
                      CISL5216Page3::kInterpolation})
    EXPECT_FALSE(page->IsItemEnabled(id)) << id;
  // The source stays editable although the module fixes the other detector lists.
  EXPECT_TRUE(page->IsItemEnabled(CISL5216Page3::kSource));
}

// Apply checks noise, centre, phase and decimation in that order and reports only the first bad
// one: the second row has all four fields bad but names only noise.
TEST_F(PageBehaviour, InputChecksRunInOrderAndStopAtTheFirstBadField) {
  CSAPrefsSubDlg* page = ChannelPage(0, 1, kInput);
  const ModuleConfig before = Stored();
  struct Case {
    const char* noise;
    const char* centre;
    const char* phase;
    const char* decimation;
    uint32_t field;
    uint32_t message;
  };
  // The centre takes neither ±40000000 nor hex; a phase of 360 and a decimation of 3 or empty are
  // refused.
  const Case cases[] = {
      {"51", "40000000", "360", "3", CISL5216FilterPage2::kNoise, 10009},
      {"abc", "0", "0", "80", CISL5216FilterPage2::kNoise, 10009},
      {"0", "40000000", "360", "3", CISL5216FilterPage2::kCentre, 10010},
      {"0", "-40000000", "0", "80", CISL5216FilterPage2::kCentre, 10010},
      {"0", "0x10", "0", "80", CISL5216FilterPage2::kCentre, 10010},
      {"0", "0", "360", "3", CISL5216FilterPage2::kPhase, 10011},
      {"0", "0", "0", "3", CISL5216FilterPage2::kDecimation, 10012},
      {"0", "0", "0", "", CISL5216FilterPage2::kDecimation, 10012},
  };
  for (const Case& c : cases) {
    Type(page, CISL5216FilterPage2::kNoise, c.noise);
    Type(page, CISL5216FilterPage2::kCentre, c.centre);
    Type(page, CISL5216FilterPage2::kPhase, c.phase);
    Type(page, CISL5216FilterPage2::kDecimation, c.decimation);
    page->OnApply();
    ExpectRefused(page, c.field, c.message, std::string(c.noise) + "/" + c.centre + "/" + c.phase + "/" + c.decimation);
    // No refused Apply may touch the stored image.
    EXPECT_EQ(std::memcmp(&Stored(), &before, sizeof before), 0);
  }
  // The centre frequency's message names the bounds of the clock.
  Type(page, CISL5216FilterPage2::kCentre, "40000000");
  page->OnApply();
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_NE(shell_.messageBoxes[0].text.find("-40000000 .. 40000000"), std::string::npos);
}

TEST_F(PageBehaviour, AnAppliedInputPageReachesTheChipAsTheCodecEncodesIt) {
  CSAPrefsSubDlg* page = ChannelPage(2, 3, kInput);
  // The expected channel is built through the codec: decode what is stored, change the five
  // settings the page edits, encode at the 80 MHz clock.
  ChannelConfig expected = Stored().chips[2].channels[3];
  vornex::InputSettings s;
  vornex::DecodeInput(expected, 80000000, &s);
  s.noiseLevel = 12;
  s.centreFrequency = 10000000;
  s.phase = 90;
  s.cicDecimation = 100;
  s.cicOrder = 3;
  vornex::EncodeInput(&expected, s, 80000000);
  Type(page, CISL5216FilterPage2::kNoise, "12");
  Type(page, CISL5216FilterPage2::kCentre, "10000000");
  Type(page, CISL5216FilterPage2::kPhase, "90");
  Type(page, CISL5216FilterPage2::kDecimation, "100");
  // Choosing a CIC order is a change, like typing, so the page turns modified.
  Choose(page, CISL5216FilterPage2::kCicOrder, 3);
  EXPECT_TRUE(page->m_bModified);
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  EXPECT_FALSE(page->m_bModified);
  const ChannelConfig& stored = Stored().chips[2].channels[3];
  // Each register is checked both in the stored image and on the fake at channel × 0x1000 +
  // register, e.g. 0x301C for register 0x1C of channel 3.
  for (uint32_t r : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u, 0x06u, 0x1Cu}) {
    EXPECT_EQ(stored.control[r], expected.control[r]) << r;
    EXPECT_EQ(fake().chips[2][(3u << 12) + r], expected.control[r]) << r;
  }
}

TEST_F(PageBehaviour, CancelBringsBackTheStoredFieldsAndClearsTheModifiedFlag) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kInput);
  const std::string noise = Text(page, CISL5216FilterPage2::kNoise);
  const int source = ListIndex(page, CISL5216FilterPage2::kSource);
  // Filling the fields from the stored image does not count as a change.
  EXPECT_FALSE(page->m_bModified) << "decoding is no change";
  Type(page, CISL5216FilterPage2::kNoise, "33");
  // (source + 1) % 8 always picks a different one of the eight entries.
  Choose(page, CISL5216FilterPage2::kSource, (source + 1) % 8);
  EXPECT_TRUE(page->m_bModified);
  page->OnCancel();
  EXPECT_EQ(Text(page, CISL5216FilterPage2::kNoise), noise);
  EXPECT_EQ(ListIndex(page, CISL5216FilterPage2::kSource), source);
  EXPECT_FALSE(page->m_bModified);
}

// Another page, or the host (the 140 MHz filter page loads configuration
// 211), may change the stored image while a page is hidden: shown again, the
// page shows what is stored; Apply takes the fields the user changed and
// leaves every other setting as stored, checked or not.
TEST_F(PageBehaviour, TheInputPageShowsTheStoredSettingsWheneverItIsShown) {
  CSAPrefsSubDlg* page = ChannelPage(0, 1, kInput);
  // The first Show makes the later Show a re-show of a hidden page.
  Show(page);
  ASSERT_EQ(Text(page, CISL5216FilterPage2::kDecimation), "80");
  Hide(page);
  // As after a chip reset: NCO 0, CIC decimation 1, outside the page's 4-65535.
  ModuleConfig reset = Stored();
  vornex::InputSettings s;
  vornex::DecodeInput(reset.chips[0].channels[1], 80000000, &s);
  s.centreFrequency = 0;
  s.cicDecimation = 1;
  // The re-encoded channel holds a decimation of 1, below the range the page's own field accepts.
  vornex::EncodeInput(&reset.chips[0].channels[1], s, 80000000);
  ASSERT_EQ(VORNEX_ConfigLoad(kBoard, &reset), VORNEX_S_OK);
  Show(page);
  // The page shows the stored values even when its own checks would refuse them.
  EXPECT_EQ(Text(page, CISL5216FilterPage2::kDecimation), "1");
  EXPECT_EQ(Text(page, CISL5216FilterPage2::kCentre), "0");

  Type(page, CISL5216FilterPage2::kNoise, "5");
  page->OnApply();
  // Apply checks and stores only the changed noise field, so the untouched decimation of 1 draws
  // no message and stays stored.
  EXPECT_TRUE(shell_.messageBoxes.empty()) << "the decimation was not touched";
  EXPECT_FALSE(page->m_bModified);
  vornex::InputSettings stored;
  vornex::DecodeInput(Stored().chips[0].channels[1], 80000000, &stored);
  EXPECT_EQ(stored.noiseLevel, 5);
  EXPECT_EQ(stored.cicDecimation, 1u);

  // A change waiting for Apply survives a load under it and overwrites nothing else.
  Type(page, CISL5216FilterPage2::kNoise, "7");
  Hide(page);
  // Loads configuration 211 underneath the hidden page while noise 7 waits for Apply.
  ASSERT_EQ(VORNEX_ConfigLoadResource(kBoard, 211), VORNEX_S_OK);
  Show(page);
  // The pending noise text survives the re-show, while the untouched decimation follows the new
  // image.
  EXPECT_EQ(Text(page, CISL5216FilterPage2::kNoise), "7");
  EXPECT_EQ(Text(page, CISL5216FilterPage2::kDecimation), "80");
  EXPECT_TRUE(page->m_bModified);
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  vornex::DecodeInput(Stored().chips[0].channels[1], 80000000, &stored);
  EXPECT_EQ(stored.noiseLevel, 7);
  EXPECT_EQ(stored.cicDecimation, 80u);
  // The centre comes from configuration 211, not from the earlier image, so Apply wrote only the
  // noise.
  EXPECT_EQ(stored.centreFrequency, -19990000) << "configuration 211's second channel: the 20.01 MHz carrier";
}

// Shown again, the AGC and detector pages too show the stored image.
TEST_F(PageBehaviour, TheAgcAndDetectorPagesShowTheStoredSettingsWhenShown) {
  CSAPrefsSubDlg* agc = ChannelPage(1, 2, kAgc);
  CSAPrefsSubDlg* detector = ChipPage(1, kDetector);
  // Each page is shown and hidden once so the checks below test a re-show.
  Show(agc);
  Show(detector);
  Hide(agc);
  Hide(detector);
  ModuleConfig changed = Stored();
  vornex::AgcSettings a = vornex::DecodeAgc(changed.chips[1].channels[2]);
  a.minimumGain = 12;
  a.maximumGain = 40;
  vornex::EncodeAgc(&changed.chips[1].channels[2], a);
  // Clears the continuous bit and the low 16 bits and stores 998, which the page shows as 1000,
  // the stored value plus 2 as in the detector interval test.
  changed.chips[1].globals[5] = (changed.chips[1].globals[5] & ~0x10FFFFu) | 998u;  // interval 1000
  ASSERT_EQ(VORNEX_ConfigLoad(kBoard, &changed), VORNEX_S_OK);
  Show(agc);
  Show(detector);
  EXPECT_EQ(Text(agc, CISL5216FilterPage4::kMinimum), "12");
  EXPECT_EQ(Text(agc, CISL5216FilterPage4::kMaximum), "40");
  EXPECT_EQ(Text(detector, CISL5216Page3::kInterval), "1000");
  Hide(agc);
  Hide(detector);
}

// The rate is stored on the chip's steps: after Apply the field shows the
// stored rate, not the text typed.
TEST_F(PageBehaviour, TheAgcRateShowsWhatWasStored) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kAgc);
  // Smooth mode with loop 0 keeps the first attack field enabled.
  Choose(page, CISL5216FilterPage4::kMode, vornex::kAgcSmooth);
  Choose(page, CISL5216FilterPage4::kLoop, 0);
  Type(page, CISL5216FilterPage4::kAttack1, "0.1");
  page->OnApply();
  ASSERT_TRUE(shell_.messageBoxes.empty());
  // The stored rate is decoded back through the codec to see what step the chip holds.
  const double stored = vornex::DecodeAgc(Stored().chips[0].channels[0]).attack[0];
  EXPECT_NE(stored, 0.1) << "the case needs a rate off the chip's steps";
  // After Apply the field is rewritten with "%5.4f" from the stored rate, not the typed 0.1.
  EXPECT_EQ(Text(page, CISL5216FilterPage4::kAttack1), ui::FormatText("%5.4f", stored));
}

// No list cuts a choice short: each is as wide as its widest entry needs.
TEST_F(PageBehaviour, EveryListShowsItsChoicesWhole) {
  // Walks every page in the list and every combo box in each page's template, skipping other
  // controls.
  for (uint32_t i = 0; i < list_->count; ++i) {
    CSAPrefsSubDlg* page = list_->entries[i].page;
    for (const ui::ControlTemplate& c : page->Template().controls) {
      auto* combo = dynamic_cast<QComboBox*>(page->Item(c.id));
      if (!combo) continue;
      // The combo's size hint, which fits its widest entry, must not exceed its laid-out width.
      EXPECT_LE(combo->sizeHint().width(), combo->width())
          << "dialog " << page->m_id << ", list " << c.id << ": " << combo->itemText(0).toStdString();
    }
  }
}

TEST_F(PageBehaviour, AChannelFedByTheRoutingHasItsInputControlsGreyedOut) {
  // Chip 0 of the module configuration: 0xF801 = 0x0089000F, bits 8-10 clear.
  CSAPrefsSubDlg* input = ChannelPage(0, 2, kInput);
  // The input page opens with chip 0's configured routing, which leaves channel 2 on its own
  // input, so noise is editable.
  EXPECT_TRUE(input->IsItemEnabled(CISL5216FilterPage2::kNoise));
  // The module fixes the number format, format, demultiplexer, interpolation, offset.
  for (uint32_t id : {CISL5216FilterPage2::kNumberFormat, CISL5216FilterPage2::kFormat,
                      CISL5216FilterPage2::kDemultiplexer, CISL5216FilterPage2::kInterpolation,
                      CISL5216FilterPage2::kFrequencyOffset})
    EXPECT_FALSE(input->IsItemEnabled(id)) << id;
  // Sets routing word 0xF801 to zero on the fake before the routing page is created.
  ASSERT_EQ(VORNEX_Device_Write(kBoard, 0, 0xF801, 0), VORNEX_S_OK);
  CSAPrefsSubDlg* routing = ChipPage(0, kRouting);
  // Switch 1104 sets bit 9 in the stored routing word.
  Click(routing, 1104);  // channel 2 off its own input: bit 9 set
  routing->OnApply();
  // Cancel makes the input page reread the stored image, so it picks up the routing change and
  // greys its fields.
  input->OnCancel();
  for (uint32_t id : {CISL5216FilterPage2::kSource, CISL5216FilterPage2::kNoise, CISL5216FilterPage2::kCentre,
                      CISL5216FilterPage2::kDecimation, CISL5216FilterPage2::kPhase, CISL5216FilterPage2::kCicOrder})
    EXPECT_FALSE(input->IsItemEnabled(id)) << id;
  EXPECT_NE(Stored().chips[0].globals[1] & (1u << 9), 0u);
  // Apply also writes the new routing word to the chip at 0xF801.
  EXPECT_EQ(fake().chips[0][0xF801], Stored().chips[0].globals[1]);
}

TEST_F(PageBehaviour, ARefusedFilterChainChangesNothingAndSaysSo) {
  CSAPrefsSubDlg* page = ChannelPage(1, 2, kFiltering);
  const ModuleConfig before = Stored();
  // Three "HBF 5" stages of decimation 16, 16, 1 need more buffer memory than the channel has.
  for (uint32_t box : {CISL5216FilterPage3::kStage1, CISL5216FilterPage3::kStage2, CISL5216FilterPage3::kStage3}) {
    auto* check = static_cast<QCheckBox*>(page->Item(box));
    // Only unchecked boxes are clicked, since a click on a checked box would turn its stage off.
    if (!check->isChecked()) Click(page, box);
  }
  for (uint32_t kind : {CISL5216FilterPage3::kKind1, CISL5216FilterPage3::kKind2, CISL5216FilterPage3::kKind3})
    Choose(page, kind, 4);
  Type(page, CISL5216FilterPage3::kDecimation1, "16");
  Type(page, CISL5216FilterPage3::kDecimation2, "16");
  Type(page, CISL5216FilterPage3::kDecimation3, "1");
  // Clears the log so any write caused by the refused Apply would show.
  fake().ClearLog();
  page->OnApply();
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  // One message, 10221, and nothing stored or written: the page stays modified so the user can
  // correct the chain.
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10221u);
  EXPECT_TRUE(page->m_bModified) << "nothing was applied";
  EXPECT_EQ(std::memcmp(&Stored(), &before, sizeof before), 0);
  EXPECT_TRUE(fake().chipWrites.empty());
}

TEST_F(PageBehaviour, TheFilterChainIsAppliedAsTheGeneratorWritesIt) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kFiltering);
  // The module configuration: stage 1 "HBF 1" / 5, stage 2 "HBF 2" / 4.
  EXPECT_TRUE(static_cast<QCheckBox*>(page->Item(CISL5216FilterPage3::kStage2))->isChecked());
  EXPECT_EQ(Text(page, CISL5216FilterPage3::kDecimation1), "5");
  EXPECT_EQ(Text(page, CISL5216FilterPage3::kFifoDelay), "авто");
  // Turning stage 2 off disables stage 3 and stage 2's decimation.
  Click(page, CISL5216FilterPage3::kStage2);  // off
  EXPECT_FALSE(page->IsItemEnabled(CISL5216FilterPage3::kStage3));
  EXPECT_FALSE(page->IsItemEnabled(CISL5216FilterPage3::kDecimation2));
  Type(page, CISL5216FilterPage3::kDecimation1, "4");
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  const ChannelConfig& stored = Stored().chips[0].channels[0];
  // One stage with decimation 4 gives control word 0x00401004.
  EXPECT_EQ(stored.control[0x0C], 0x00401004u);
  // All 128 instruction words go to the chip from address 0x100 on, matching the stored ones.
  for (uint32_t w = 0; w < 128; ++w) EXPECT_EQ(fake().chips[0][0x100 + w], stored.instructions[w]) << w;
  // Decoding the stored channel confirms one stage with decimation 4.
  const vornex::FilterChainSettings read = vornex::DecodeFilterChain(stored, 80000000);
  EXPECT_TRUE(read.stageOn[0]);
  EXPECT_FALSE(read.stageOn[1]);
  EXPECT_EQ(read.stageDecimation[0], 4u);
}

TEST_F(PageBehaviour, TheFifoDelayHoldsAutoOrANumber) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kFiltering);
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Numbers from 0 to 4096 stay as typed; 4097, negatives, text and empty fall back to the auto
  // word.
  const Case cases[] = {{"100", "100"}, {"4096", "4096"}, {"4097", "авто"}, {"-1", "авто"}, {"x", "авто"},
                        {"", "авто"},    {"0", "0"}};
  for (const Case& c : cases) {
    Type(page, CISL5216FilterPage3::kFifoDelay, c.typed);
    EXPECT_EQ(Text(page, CISL5216FilterPage3::kFifoDelay), c.kept) << c.typed;
  }
  auto* spin = static_cast<QSpinBox*>(page->Item(CISL5216FilterPage3::kFifoDelaySpin));
  // The spin box writes its value into the field, and -1 writes the auto word.
  spin->setValue(7);
  EXPECT_EQ(Text(page, CISL5216FilterPage3::kFifoDelay), "7");
  spin->setValue(-1);
  EXPECT_EQ(Text(page, CISL5216FilterPage3::kFifoDelay), "авто");
  // The module keeps the mode list disabled.
  EXPECT_FALSE(page->IsItemEnabled(CISL5216FilterPage3::kMode));
}

TEST_F(PageBehaviour, TheFixedAgcModeShowsOneGainAndRaisesTheMaximum) {
  CSAPrefsSubDlg* page = ChannelPage(0, 1, kAgc);
  Type(page, CISL5216FilterPage4::kMinimum, "50");
  // Maximum is typed below minimum on purpose: fixed mode must replace it.
  Type(page, CISL5216FilterPage4::kMaximum, "20");
  Choose(page, CISL5216FilterPage4::kMode, vornex::kAgcFixed);
  // Fixed mode hides the maximum and the minimum label and shows a single gain label.
  EXPECT_FALSE(page->Item(CISL5216FilterPage4::kMaximum)->isVisibleTo(page));
  EXPECT_FALSE(page->Item(CISL5216FilterPage4::kMinimumLabel)->isVisibleTo(page));
  EXPECT_TRUE(page->Item(CISL5216FilterPage4::kGainLabel)->isVisibleTo(page));
  // The hidden maximum takes the minimum, 50, so both limits hold one gain.
  EXPECT_EQ(Text(page, CISL5216FilterPage4::kMaximum), "50");
  for (uint32_t id : {CISL5216FilterPage4::kThreshold, CISL5216FilterPage4::kAttack1, CISL5216FilterPage4::kDecay2,
                      CISL5216FilterPage4::kLoop})
    EXPECT_FALSE(page->IsItemEnabled(id)) << id;
  page->OnApply();
  EXPECT_TRUE(shell_.messageBoxes.empty());
  // Register 0x11 holds both limits, one per 16-bit half.
  const uint32_t limits = Stored().chips[0].channels[1].control[0x11];
  EXPECT_EQ(limits & 0xFFFF, limits >> 16) << "both halves hold the one gain";
  EXPECT_EQ(limits & 0xFFFF, vornex::EncodeGain(50));
  // Channel 1's register 0x11 sits at 0x1011 on the chip.
  EXPECT_EQ(fake().chips[0][(1u << 12) + 0x11], limits);
}

TEST_F(PageBehaviour, TheAgcLoopsFollowTheLoopChoice) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kAgc);
  Choose(page, CISL5216FilterPage4::kMode, vornex::kAgcSmooth);
  struct Case {
    int loop;
    bool one;
    bool two;
  };
  // Loop 0 enables only loop one's rates, 1 only loop two's, 2 both.
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
    Choose(page, CISL5216FilterPage4::kLoop, c.loop);
    EXPECT_EQ(page->IsItemEnabled(CISL5216FilterPage4::kAttack1), c.one) << c.loop;
    EXPECT_EQ(page->IsItemEnabled(CISL5216FilterPage4::kDecay1), c.one) << c.loop;
    EXPECT_EQ(page->IsItemEnabled(CISL5216FilterPage4::kAttack2), c.two) << c.loop;
    EXPECT_EQ(page->IsItemEnabled(CISL5216FilterPage4::kDecay2), c.two) << c.loop;
  }
  // A bad rate of a loop in use is refused; the maximum's message follows the minimum.
  Choose(page, CISL5216FilterPage4::kLoop, 0);
  // A rate of 0.95 on the loop in use is refused with 10016.
  Type(page, CISL5216FilterPage4::kAttack1, "0.95");
  page->OnApply();
  ExpectRefused(page, CISL5216FilterPage4::kAttack1, 10016, "rate 0.95");
  Type(page, CISL5216FilterPage4::kAttack1, "0.5");
  Type(page, CISL5216FilterPage4::kMinimum, "20");
  Type(page, CISL5216FilterPage4::kMaximum, "19");
  page->OnApply();
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10014u);
  // With the rate fixed, maximum 19 below minimum 20 is refused with 10014, and the message's
  // range starts at the typed minimum: "20 .. 96".
  EXPECT_NE(shell_.messageBoxes[0].text.find("20 .. 96"), std::string::npos);
}

TEST_F(PageBehaviour, TheRateSpinsStepTheRateInTheField) {
  CSAPrefsSubDlg* page = ChannelPage(0, 0, kAgc);
  Type(page, CISL5216FilterPage4::kAttack1, "0.5000");
  auto* spin = static_cast<QSpinBox*>(page->Item(CISL5216FilterPage4::kAttack1Spin));
  // One spin step moves 0.5000 to 0.5037, the next of the chip's steps.
  spin->setValue(spin->value() + 1);
  EXPECT_EQ(Text(page, CISL5216FilterPage4::kAttack1), "0.5037");
  // The spin's maximum shows 0.9375.
  spin->setValue(spin->maximum());
  EXPECT_EQ(Text(page, CISL5216FilterPage4::kAttack1), "0.9375");
}

TEST_F(PageBehaviour, TheModulesFixedBitsLeaveOneEditableWordPerList) {
  CSAPrefsSubDlg* page = ChannelPage(3, 2, kOutput);
  // The page fills its lists when shown.
  Show(page);
  for (uint32_t id : {CISL5216FilterPage5::kList1, CISL5216FilterPage5::kList2}) {
    auto* list = static_cast<QTreeWidget*>(page->Item(id));
    // The module's mask leaves one row in each list, whose format column shows the fixed 16-bit
    // format.
    ASSERT_EQ(list->topLevelItemCount(), 1) << id;
    EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Данные");
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "16-бит фикс.") << id;
  }
  auto* list = static_cast<QTreeWidget*>(page->Item(CISL5216FilterPage5::kList1));
  // Returns the first visible dialog under the page, or null when no cell editor is open.
  const auto cellList = [page] {
    for (QDialog* d : page->findChildren<QDialog*>())
      if (d->isVisible()) return d;
    return static_cast<QDialog*>(nullptr);
  };
  // Single clicks on any column, and double clicks on columns other than data, open no editor.
  for (int column : {0, 2, 3}) {
    emit list->itemClicked(list->topLevelItem(0), column);
    EXPECT_EQ(cellList(), nullptr) << column;
  }
  emit list->itemDoubleClicked(list->topLevelItem(0), 1);
  QDialog* open = cellList();
  ASSERT_NE(open, nullptr);
  auto* choices = open->findChild<QComboBox*>();
  ASSERT_NE(choices, nullptr);
  // The data column's editor offers eight sources.
  EXPECT_EQ(choices->count(), 8);
  choices->setCurrentIndex(3);
  emit choices->activated(3);
  // Activating a choice closes the editor and writes its name into the row.
  EXPECT_EQ(cellList(), nullptr);
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Ампл.");
  EXPECT_TRUE(page->m_bModified);
  page->OnApply();
  // Source 3 on the first word, which carries sync, gives 0xB3, as 0xB1 did for source 1 in the
  // output codec test.
  EXPECT_EQ(Stored().chips[3].channels[2].control[0x15] & 0xFF, 0xB3u);
  EXPECT_EQ(fake().chips[3][(2u << 12) + 0x15], Stored().chips[3].channels[2].control[0x15]);
  // The module wires the pins, the sync and the serial clock.
  for (uint32_t id : std::initializer_list<uint32_t>{CISL5216FilterPage5::kDelay, CISL5216FilterPage5::kLevel, CISL5216FilterPage5::kPosition,
                      CISL5216FilterPage5::kPolarity, CISL5216FilterPage5::kSerialClock, 1101u, 1108u})
    EXPECT_FALSE(page->IsItemEnabled(id)) << id;
  EXPECT_TRUE(page->IsItemEnabled(CISL5216FilterPage5::kAmplitudeGain));
  EXPECT_TRUE(page->IsItemEnabled(CISL5216FilterPage5::kPhaseMode));
}

TEST_F(PageBehaviour, TheRoutingSwitchesCycleAndApplyAtOnce) {
  CSAPrefsSubDlg* page = ChipPage(1, kRouting);
  const uint32_t before = Stored().chips[1].globals[1];
  // Switch 1105 advances routing state 4 and switch 1101 toggles state 0, as the expected word
  // below shows.
  Click(page, 1105);
  Click(page, 1101);
  EXPECT_TRUE(page->m_bModified);
  page->OnApply();
  vornex::RoutingSwitches states = vornex::DecodeRouting(before);
  // State 4 cycles through three values, while state 0 flips between two.
  states[4] = (states[4] + 1) % 3;
  states[0] = 1 - states[0];
  const uint32_t after = Stored().chips[1].globals[1];
  // The expected word re-encodes the changed states over the previous word, so bits outside the
  // switches are kept.
  EXPECT_EQ(after, vornex::EncodeRouting(before, states));
  EXPECT_EQ(fake().chips[1][0xF801], after);
}

// Runs the event loop until done() holds, at most a second; the pages poll every 100 ms.
template <typename Done>
bool RunUntil(Done done) {
  QElapsedTimer t;
  // The second is measured from this start; each pass runs pending events for up to 20 ms.
  t.start();
  while (!done() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Checks once more so the caller sees whether done held, also when the second ran out.
  return done();
}

TEST_F(PageBehaviour, ShownPagesPollTheDetectorAndTheGainAndStopWhenHidden) {
  CSAPrefsSubDlg* detector = ChipPage(1, kDetector);
  fake().chips[1][0xF806] = 5;
  Show(detector);
  // Showing the page clears the detector result at 0xF806 before polling starts.
  EXPECT_EQ(fake().chips[1][0xF806], 0u) << "showing re-arms the detector";
  fake().chips[1][0xF806] = 4321;
  // Status 0x0002 on the fake lets the poll read the 4321 placed in the result register.
  fake().chipStatus[1] = 0x0002;
  EXPECT_TRUE(RunUntil([&] { return Text(detector, CISL5216Page3::kResult) == "4321"; }));
  Hide(detector);
  // Hiding the page stops its poll timer.
  EXPECT_FALSE(detector->TimerRunning(CISL5216Page3::kPollTimer));

  CSAPrefsSubDlg* agc = ChannelPage(0, 3, kAgc);
  Show(agc);
  // Channel 3's gain register 0x0F is at 0x300F; 0x1000 there must be shown as 12.040.
  fake().chips[0][0x300F] = 0x1000;
  EXPECT_TRUE(RunUntil([&] { return Text(agc, CISL5216FilterPage4::kCurrentGain) == "12.040"; }));
  // The poll clears the gain register after reading it.
  EXPECT_EQ(fake().chips[0][0x300F], 0u) << "read and cleared";
  Hide(agc);
  EXPECT_FALSE(agc->TimerRunning(CISL5216FilterPage4::kPollTimer));
}

TEST_F(PageBehaviour, EnterInTheDetectorIntervalShowsItInItsOwnForm) {
  CSAPrefsSubDlg* page = ChipPage(0, kDetector);
  Show(page);
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Enter rewrites the field in its own form: 0 and 1 become the continuous word, leading zeros
  // are dropped, and the continuous word stays.
  for (const Case& c : {Case{"0", "непрерывно"}, Case{"1", "непрерывно"}, Case{"00300", "300"},
                        Case{"непрерывно", "непрерывно"}}) {
    Type(page, CISL5216Page3::kInterval, c.typed);
    QTest::keyClick(page->Item(CISL5216Page3::kInterval), Qt::Key_Return);
    EXPECT_EQ(Text(page, CISL5216Page3::kInterval), c.shown) << c.typed;
    EXPECT_TRUE(shell_.messageBoxes.empty()) << c.typed;
  }
  Type(page, CISL5216Page3::kInterval, "70000");
  QTest::keyClick(page->Item(CISL5216Page3::kInterval), Qt::Key_Return);
  // Enter checks the field as Apply does, refusing 70000 with 10008.
  ExpectRefused(page, CISL5216Page3::kInterval, 10008, "Enter on 70000");
  Hide(page);
}

}  // namespace
