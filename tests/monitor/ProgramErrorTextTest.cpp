// The loader's reasons as the user reads them inside messages 10010 and
// 10011: in the program's language, with the line, the field or what the
// file held.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "monitor/core/ProgramErrorText.h"
#include "monitor/core/ProgramFileCheck.h"

namespace monitor_test {
namespace {

using monitor::ProgramFault;
using monitor::ProgramParseError;

// The name used as the instance suffix, the error {fault, line, field, system error code}, and the
// exact text the user sees.
struct ReasonCase {
  const char* name;
  ProgramParseError error;
  std::string text;
  friend void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramReasonText : public testing::TestWithParam<ReasonCase> {};

// Exact equality: any change of wording in the reason table breaks these cases.
TEST_P(ProgramReasonText, IsTheTablesText) {
  EXPECT_EQ(monitor::DescribeProgramError(GetParam().error), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProgramReasonText,
    testing::Values(
        ReasonCase{"AddressOutside", {ProgramFault::kAddressOutside, 3, 0, 0},
                   "строка 3: адресная запись за пределами внутренней памяти DSP (адрес 0x00100000 и выше)"},
        ReasonCase{"DataOutside", {ProgramFault::kDataOutside, 70000, 0, 0},
                   "строка 70000: данные выходят за пределы внутренней памяти DSP (адрес 0x00100000 и выше)"},
        ReasonCase{"NotAByte", {ProgramFault::kNotAByte, 12, 5, 0},
                   "строка 12, поле 5: не байт (ожидаются шестнадцатеричные цифры, через пробел)"},
        ReasonCase{"Missing", {ProgramFault::kCannotOpen, 0, 0, ENOENT}, "не удается открыть файл (файл не найден)"},
        ReasonCase{"NoAccess", {ProgramFault::kCannotOpen, 0, 0, EACCES}, "не удается открыть файл (нет доступа к файлу)"},
        ReasonCase{"Folder", {ProgramFault::kCannotRead, 0, 0, EISDIR},
                   "не удается прочитать файл (указана папка, а не файл)"},
        ReasonCase{"PathThroughAFile", {ProgramFault::kCannotOpen, 0, 0, ENOTDIR},
                   "не удается открыть файл (часть пути не является папкой)"},
        ReasonCase{"OtherSystemError", {ProgramFault::kCannotRead, 0, 0, EIO},
                   "не удается прочитать файл (ошибка системы 5)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramReasonText, ATextWithNothingSaysWhatItHeld) {
  // The text quotes the first two counts, the file's bytes and its lines.
  EXPECT_EQ(monitor::DescribeNoProgram({1234, 7, 0, 0}),
            "в файле нет ни адресных записей (\"$A\"), ни байтов данных (байт в файле: 1234, строк: 7)");
}

// Files the DSP control page and the console check before loading.
struct CheckCase {
  // The name sets the temporary file's name and the instance suffix. reason is expected to be
  // empty when the file is taken.
  const char* name;
  std::string text;
  bool program;
  std::string reason;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramFileCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(ProgramFileCheckTest, TakesProgramsAndSaysWhyNot) {
  const std::string path = testing::TempDir() + "check_" + GetParam().name + ".a0";
  // Binary mode keeps CR LF as written, and the temporary stream is closed before CheckProgramFile
  // opens the path.
  std::ofstream(path, std::ios::binary) << GetParam().text;
  std::string reason;
  // reason starts empty, and a file that is taken must leave it so.
  EXPECT_EQ(monitor::CheckProgramFile(path, &reason), GetParam().program);
  EXPECT_EQ(reason, GetParam().reason);
  // Only EXPECTs precede this line, so the file is removed even when a check fails.
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramFileCheckTest,
    testing::Values(
        CheckCase{"ZeroDataAfterAnAddress", "\x02\r\n$A0100,\r\n00 00 00 00 \r\n\x03", true, ""},
        CheckCase{"AnAddressAlone", "\x02\r\n$A0100,\r\n\x03", true, ""},
        CheckCase{"ZeroDataAlone", "00 00 00 00\r\n", true, ""},
        CheckCase{"FrameOnly", "\x02\r\n\x03", false,
                  "в файле нет ни адресных записей (\"$A\"), ни байтов данных (байт в файле: 4, строк: 2)"},
        CheckCase{"Empty", "", false,
                  "в файле нет ни адресных записей (\"$A\"), ни байтов данных (байт в файле: 0, строк: 0)"},
        CheckCase{"BadField", "$A0100,\r\n01 02 0x03\r\n", false,
                  "строка 2, поле 3: не байт (ожидаются шестнадцатеричные цифры, через пробел)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace monitor_test
