/*
 * Tests the program text parser in both of its forms: a program resource given as text
 * (ParseProgramText) and a file on disk (ReadProgramFile). For each accepted text, the tests check
 * which words of the fixed-size image it fills and how its lines, address records and data bytes
 * are counted. For each refused text, they check the fault, line and field reported. Most
 * parameterised cases run once per form through Parse, which writes a TempFile for the file form.
 * The last suite reads the programs the build generates. It checks their exact layout with a
 * strict reader of its own, ReadLayout, and checks that the parser fills every word of their
 * segments and each model's signature.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "monitor/core/ProgramImage.h"
#include "sim/ProgramSignature.h"

namespace {

using monitor::kProgramImageWords;
using monitor::ProgramParseError;

// DSP byte address -> word, for the words of an image that are not zero.
using Words = std::map<uint32_t, uint32_t>;

// The key is the byte address 4*i of word i. Zero words are left out, so an expected map lists
// only what a text stored; a zero byte written into an otherwise zero word cannot be seen here.
Words NonZeroWords(const std::vector<uint32_t>& image) {
  Words words;
  for (uint32_t i = 0; i < image.size(); ++i) {
    if (image[i] != 0) words[4 * i] = image[i];
  }
  return words;
}

// Builds the long lines of the LongLines and refusal cases.
std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// count fields "XX ", their values counting up from first.
std::string CountingFields(int first, int count) {
  // Each field is two uppercase hex digits and a blank, and the value wraps past 0xFF. For
  // example, first 1 and count 3 give "01 02 03 ". The 8-byte buffer holds the three characters
  // and the terminator.
  std::string text;
  for (int i = 0; i < count; ++i) {
    char field[8];
    std::snprintf(field, sizeof field, "%02X ", (first + i) & 0xFF);
    text += field;
  }
  return text;
}

std::string ReadBytes(const std::string& path) {
  // An unopenable file gives an empty string. BuiltInProgram relies on this by asserting the text
  // is not empty.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file with the given bytes in the test's temporary folder, removed after.
class TempFile {
 public:
  // The process id plus a per-process counter keeps two files apart, even when another test
  // process shares TempDir. Binary mode writes CR LF and control bytes unchanged, and the
  // temporary stream is closed before the constructor returns.
  explicit TempFile(std::string_view bytes)
      : path_(testing::TempDir() + "program_" + std::to_string(getpid()) + "_" + std::to_string(next_++) + ".a0") {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Copying is deleted because two owners would each remove the same path.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // The file exists only while this object does; a failed remove is ignored.
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  static inline int next_ = 0;
  std::string path_;
};

// The two ways a text reaches the parser: a program resource, or a file.
enum class Form { Resource, File };

// In the file form, the TempFile outlives the call, so ReadProgramFile reads the file before the
// destructor removes it.
std::optional<std::vector<uint32_t>> Parse(Form form, std::string_view text, ProgramParseError* error) {
  if (form == Form::Resource) return monitor::ParseProgramText(text, error);
  const TempFile file(text);
  return monitor::ReadProgramFile(file.Path(), error);
}

std::string FormName(Form form) { return form == Form::Resource ? "Resource" : "File"; }
// Lets gtest print a Form parameter by name instead of as raw bytes.
void PrintTo(Form form, std::ostream* os) { *os << FormName(form); }

// ---------------------------------------------------------------------------
// Texts that are read: what lands where.

struct TextCase {
  // The name becomes part of the generated test name, so it holds only identifier characters. The
  // expected map lists only nonzero words.
  std::string name;
  std::string text;
  Words expected;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramText : public testing::TestWithParam<std::tuple<TextCase, Form>> {};

TEST_P(ProgramText, PlacesTheWords) {
  const auto& [c, form] = GetParam();
  ProgramParseError error;
  const auto image = Parse(form, c.text, &error);
  // The image always spans kProgramImageWords, however short the text. Without this check, a short
  // image could pass the comparison below.
  ASSERT_TRUE(image) << "line " << error.line << " field " << error.field;
  ASSERT_EQ(image->size(), kProgramImageWords);
  EXPECT_EQ(NonZeroWords(*image), c.expected);
}

// Names each instance after the case and the form, for example "EmptyText_File".
std::string CaseName(const testing::TestParamInfo<std::tuple<TextCase, Form>>& info) {
  return std::get<0>(info.param).name + "_" + FormName(std::get<1>(info.param));
}

// Words are big-endian: the first field of a word is its top byte. For example, "$A0012," puts 11
// 22 at bytes 0x12 and 0x13 (word 0x10 = 0x00001122) and 33 44 at 0x14 and 0x15 (word 0x14 =
// 0x33440000). Bytes continue across lines, so seven fields followed by "08" give 0x03020108. A
// field of one digit, or with a leading zero, is still one byte ("0FF" is FF). "$a" and "$A,"
// start no address, so their data goes to 0. A later address overwrites only the bytes it covers.
// A control byte such as 0x1A ends a line's fields.
std::vector<TextCase> LineRuleCases() {
  return {
      {"AddressThenEightFields", "\x02\r\n$A0010,\r\n00 00 00 01 00 00 00 02 \r\n\x03", {{0x10, 1}, {0x14, 2}}},
      {"UnalignedAddressStartsInsideAWord", "$A0012,\r\n11 22 33 44 \r\n", {{0x10, 0x00001122}, {0x14, 0x33440000}}},
      {"FirstFieldMostSignificant", "02 3C 34 F4 \r\n", {{0x00, 0x023C34F4}}},
      {"SevenFieldsStoreSevenBytes",
       "07 06 05 04 03 02 01 \r\n08 09 0A 0B \r\n",
       {{0x00, 0x07060504}, {0x04, 0x03020108}, {0x08, 0x090A0B00}}},
      {"ThirtyFieldsStoreThirtyBytes",
       CountingFields(1, 30) + "\r\nAA BB CC DD \r\n",
       {{0x00, 0x01020304},
        {0x04, 0x05060708},
        {0x08, 0x090A0B0C},
        {0x0C, 0x0D0E0F10},
        {0x10, 0x11121314},
        {0x14, 0x15161718},
        {0x18, 0x191A1B1C},
        {0x1C, 0x1D1EAABB},
        {0x20, 0xCCDD0000}}},
      {"AWordSpansLines", "01 02 \r\n03 \r\n04 05 \r\n", {{0x00, 0x01020304}, {0x04, 0x05000000}}},
      {"LinesWithoutData", "\r\n\x02\r\n   \r\n\r\n$S1234,\r\n\x03", {}},
      {"EmptyText", "", {}},
      {"AddressDigitsInEitherCaseAndAnyCount",
       "$A00aB0,\r\n01 02 03 04 \r\n$A000000000000000000AC,\r\n05 06 07 08 \r\n",
       {{0xAB0, 0x01020304}, {0xAC, 0x05060708}}},
      {"RestOfAnAddressLineIgnored", "$A0020, 01 02 03 04 \r\n05 06 07 08 \r\n", {{0x20, 0x05060708}}},
      {"NoAddressWithoutDigitOrCapitalA", "$A,\r\n$a0010,\r\n01 02 03 04 \r\n", {{0x00, 0x01020304}}},
      {"LaterAddressOverwrites",
       "$A0008,\r\n01 02 03 04 05 06 07 08 \r\n$A000c,\r\n0A 0B 0C 0D \r\n",
       {{0x08, 0x01020304}, {0x0C, 0x0A0B0C0D}}},
      {"LaterBytesOverwriteOnlyTheirOwn", "01 02 03 04 \r\n$A0001,\r\nAA \r\n", {{0x00, 0x01AA0304}}},
      {"ShortFieldsAreBytes", "1 2 3 0FF \r\n", {{0x00, 0x010203FF}}},
      {"TabsAndRunsOfBlanksSeparate", "01\t02   03 \t 04\r\n", {{0x00, 0x01020304}}},
      {"ControlCharacterEndsTheFields", "01 02 03 04\x1A xx\r\n", {{0x00, 0x01020304}}},
      {"LastWordOfTheImage", "$Affffc,\r\n01 02 03 04 \r\n", {{0xFFFFC, 0x01020304}}},
      {"LastByteOfTheImage", "$Afffff,\r\n01 \r\n", {{0xFFFFC, 0x00000001}}},
  };
}

// Every line rule is run in both forms.
INSTANTIATE_TEST_SUITE_P(LineRules, ProgramText,
                         testing::Combine(testing::ValuesIn(LineRuleCases()),
                                          testing::Values(Form::Resource, Form::File)),
                         CaseName);

// What other writers of the format produce.
std::vector<TextCase> OtherWriterCases() {
  // Accepted variants: LF-only line ends; an address on the STX line or after blanks; data lines
  // shorter than eight fields; no blank before the line end; ETX straight after the last field;
  // and a "$S" record after ETX, which stores nothing.
  return {
      {"LfLineEnds", "\x02\n$A0010,\n01 02 03 04 \n\x03", {{0x10, 0x01020304}}},
      {"AddressOnTheStxLine", "\x02$A0010,\r\n01 02 03 04 \r\n\x03", {{0x10, 0x01020304}}},
      {"BlanksBetweenStxAndAddress", "\x02  $A0010,\r\n01 02 03 04 \r\n\x03", {{0x10, 0x01020304}}},
      {"BlanksBeforeAddress", "\x02\r\n \t$A0010,\r\n01 02 03 04 \r\n\x03", {{0x10, 0x01020304}}},
      {"ShorterDataLines",
       "$A0010,\r\n01 02 03 04 05 06 07 08 \r\n09 0A 0B 0C \r\n0D 0E 0F 10 \r\n",
       {{0x10, 0x01020304}, {0x14, 0x05060708}, {0x18, 0x090A0B0C}, {0x1C, 0x0D0E0F10}}},
      {"NoBlankBeforeLineEnd",
       "01 02 03 04\r\n05 06 07 08\n09 0A 0B 0C\x03",
       {{0x00, 0x01020304}, {0x04, 0x05060708}, {0x08, 0x090A0B0C}}},
      {"ChecksumAfterEtx", "\x02\r\n01 02 03 04 \r\n\x03$S000A,\r\n", {{0x00, 0x01020304}}},
      {"ChecksumOnTheLineAfterEtx", "\x02\r\n01 02 03 04 \r\n\x03\r\n$S000A,\r\n", {{0x00, 0x01020304}}},
  };
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, ProgramText,
                         testing::Combine(testing::ValuesIn(OtherWriterCases()),
                                          testing::Values(Form::Resource, Form::File)),
                         CaseName);

// Expected map for count identical words starting at byte 0.
Words FilledWords(uint32_t count, uint32_t word) {
  Words words;
  for (uint32_t i = 0; i < count; ++i) words[4 * i] = word;
  return words;
}

// Lines of thousands of characters are one line each: a reader that splits
// them would lose bytes or misread the fields after a gap.
std::vector<TextCase> LongLineCases() {
  // 5000 fields of AA fill words 0 to 1249, so the next line's BB CC DD EE lands at byte 5000,
  // which is key 4*1250.
  Words thousands = FilledWords(1250, 0xAAAAAAAA);
  thousands[4 * 1250] = 0xBBCCDDEE;
  return {
      {"ThousandsOfFieldsAreStoredWhole", Repeat("AA ", 5000) + "\r\nBB CC DD EE \r\n", thousands},
      {"LongGapBetweenFields", "01" + Repeat(" ", 9000) + "02 03 04 \r\n", {{0x00, 0x01020304}}},
      {"AddressWithThousandsOfZeros", "$A" + Repeat("0", 9000) + "10,\r\n01 02 03 04 \r\n", {{0x10, 0x01020304}}},
  };
}

INSTANTIATE_TEST_SUITE_P(LongLines, ProgramText,
                         testing::Combine(testing::ValuesIn(LongLineCases()),
                                          testing::Values(Form::Resource, Form::File)),
                         CaseName);

// A resource line ends at ETX as well as at LF; a file line only at LF, so
// the same bytes read differently, and refusals count lines differently.
TEST(ProgramText, ResourceLinesAlsoEndAtEtx) {
  const std::string text = "01 02 03 04\x03$A0010,\x03 05 06 07 08\n09 0A 0B 0C\n";
  const auto resource = monitor::ParseProgramText(text, nullptr);
  ASSERT_TRUE(resource);
  EXPECT_EQ(NonZeroWords(*resource), (Words{{0x00, 0x01020304}, {0x10, 0x05060708}, {0x14, 0x090A0B0C}}));
  const TempFile file(text);
  const auto fromFile = monitor::ReadProgramFile(file.Path(), nullptr);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(NonZeroWords(*fromFile), (Words{{0x00, 0x01020304}, {0x04, 0x090A0B0C}}));

  ProgramParseError error;
  EXPECT_FALSE(monitor::ParseProgramText("01\x03\x03$A100000,\r\n", &error));
  EXPECT_EQ(error.line, 3u);
}

// What a text held tells a file of zero data from one that holds nothing.
struct CountCase {
  // The counts one text should yield; a CountCase is never refused and its image stays all zero.
  const char* name;
  std::string text;
  uint64_t lines, addressRecords, dataBytes;
};

TEST(ProgramText, CountsTheLinesRecordsAndDataBytes) {
  // "an address and zeros" has four lines: STX, address, data and ETX. It also has five data bytes
  // even though every one is zero, which is what sets it apart from "frame only". A text's tail is
  // counted as a line only when it is not empty: "frame only" ends in ETX and counts 2 lines,
  // while the checksum text ends in CR LF and counts 3.
  const CountCase cases[] = {
      {"frame only", "\x02\r\n\x03", 2, 0, 0},
      {"blank lines and a checksum", "\r\n  \r\n$S0000,\r\n", 3, 0, 0},
      {"an address and zeros", "\x02\r\n$A0100,\r\n00 00 00 00 00 \r\n\x03", 4, 1, 5},
      {"an address alone", "$A0100,\r\n", 1, 1, 0},
      {"zeros without an address", "00 00\r\n00\r\n", 2, 0, 3},
  };
  for (const CountCase& c : cases) {
    for (Form form : {Form::Resource, Form::File}) {
      SCOPED_TRACE(std::string(c.name) + ", " + FormName(form));
      monitor::ProgramTextCounts counts;
      ProgramParseError error;
      // The TempFile temporary lasts until the end of the full expression, so its file still
      // exists while ReadProgramFile reads it.
      const auto image = form == Form::Resource ? monitor::ParseProgramText(c.text, &error, &counts)
                                                : monitor::ReadProgramFile(TempFile(c.text).Path(), &error, &counts);
      ASSERT_TRUE(image) << "line " << error.line;
      EXPECT_EQ(NonZeroWords(*image), Words{});
      // bytes counts every byte of the text, line ends and frame included.
      EXPECT_EQ(counts.bytes, c.text.size());
      EXPECT_EQ(counts.lines, c.lines);
      EXPECT_EQ(counts.addressRecords, c.addressRecords);
      EXPECT_EQ(counts.dataBytes, c.dataBytes);
    }
  }
}

// The same bytes as srec_cat writes them in its ASCII-hex forms (STX and the
// first address record on one line, ETX after the last field, a checksum
// record after it): every byte at its own address, whatever the line length
// or the offset. srec_1001.bin has no zero byte, so a lost or moved byte shows.
struct WriterCase {
  // offset is the DSP address of the first byte of srec_1001.bin in that file.
  const char* file;
  uint32_t offset;
  friend void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.file; }
};

class OtherWriterFile : public testing::TestWithParam<WriterCase> {};

TEST_P(OtherWriterFile, PlacesEveryByteAtItsAddress) {
  const std::string data = ReadBytes(std::string(KESTREL_TEST_DATA) + "/srec_1001.bin");
  ASSERT_EQ(data.size(), 1001u);
  ProgramParseError error;
  const auto image = monitor::ReadProgramFile(std::string(KESTREL_TEST_DATA) + "/" + GetParam().file, &error);
  ASSERT_TRUE(image) << "line " << error.line << " field " << error.field;
  std::vector<uint32_t> expected(kProgramImageWords);
  for (uint32_t k = 0; k < data.size(); ++k) {
    const uint32_t a = GetParam().offset + k;
    // Builds the expected image the same way the parser does: byte address a goes into word a/4 at
    // shift 8*(3 - a%4). For example, with offset 2, byte k=0 lands in bits 8 to 15 of word 0.
    expected[a / 4] |= uint32_t{static_cast<uint8_t>(data[k])} << (8 * (3 - a % 4));
  }
  EXPECT_EQ(NonZeroWords(*image), NonZeroWords(expected));
}

INSTANTIATE_TEST_SUITE_P(SrecCat, OtherWriterFile,
                         testing::Values(WriterCase{"srec_1001_obs16.a0", 0}, WriterCase{"srec_1001_obs10.a0", 0},
                                         WriterCase{"srec_1001_obs32.a0", 0}, WriterCase{"srec_1001_offset2.a0", 2}),
                         [](const auto& info) {
                           // Keeps the text before the first dot, for example "srec_1001_obs16".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// One bad field anywhere refuses the text, naming its line and field: read
// on, every later byte would land at a wrong address.
TEST(ProgramText, OneBadFieldOfAnotherWritersFileRefusesIt) {
  std::string text = ReadBytes(std::string(KESTREL_TEST_DATA) + "/srec_1001_obs16.a0");
  // Line 20 (STX and address on line 1, sixteen fields a line), field 7.
  size_t at = 0;
  for (int line = 1; line < 20; ++line) at = text.find('\n', at) + 1;
  // Skips six "XX " fields, so `at` points at the first digit of field 7.
  at += 3 * 6;
  for (const char* bad : {"0G", "ZZ", "100", "1,"}) {
    SCOPED_TRACE(bad);
    // Replaces the field's two digits but keeps the blank after them. "100" thus makes a
    // three-digit field and "1," glues text to a number.
    const std::string corrupt = text.substr(0, at) + bad + text.substr(at + 2);
    for (Form form : {Form::Resource, Form::File}) {
      ProgramParseError error;
      EXPECT_FALSE(Parse(form, corrupt, &error)) << FormName(form);
      EXPECT_EQ(error.fault, monitor::ProgramFault::kNotAByte);
      EXPECT_EQ(error.line, 20u);
      EXPECT_EQ(error.field, 7u);
    }
  }
}

// ---------------------------------------------------------------------------
// Texts that are refused as a whole.

struct RefusalCase {
  std::string name;
  std::string text;
  size_t line;
  monitor::ProgramFault fault;
  // field stays 0 for every fault except kNotAByte.
  size_t field = 0;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramRefusal : public testing::TestWithParam<std::tuple<RefusalCase, Form>> {};

TEST_P(ProgramRefusal, NamesTheLine) {
  const auto& [c, form] = GetParam();
  ProgramParseError error;
  EXPECT_FALSE(Parse(form, c.text, &error));
  EXPECT_EQ(error.fault, c.fault);
  EXPECT_EQ(error.line, c.line);
  EXPECT_EQ(error.field, c.field);
  // A refusal must not depend on an error record being supplied.
  EXPECT_FALSE(Parse(form, c.text, nullptr));
}

std::vector<RefusalCase> RefusalCases() {
  using monitor::ProgramFault;
  std::string binary = "\xFF\xFF\xFF\xFF\xAA\x99\x55\x66";
  for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
  return {
      {"AddressAtOneMegabyte", "\x02\r\n01 02 03 04 \r\n$A100000,\r\n", 3, ProgramFault::kAddressOutside},
      {"AddressThatWouldWrapToZero", "$A100000000000000000000,\r\n", 1, ProgramFault::kAddressOutside},
      {"DataPastTheLastWord", "$Affffc,\r\n01 02 03 04 05 06 07 08 \r\n", 2, ProgramFault::kDataOutside},
      {"DataPastTheLastByte", "$Afffff,\r\n01 02 \r\n", 2, ProgramFault::kDataOutside},
      {"DataRunningOnPastTheEnd", "$Affff8,\r\n01 02 03 04 05 06 07 08 \r\n09 0A 0B 0C \r\n", 3,
       ProgramFault::kDataOutside},
      {"WideField", "01 02 03 04 \r\n05 123 07 08 \r\n", 2, ProgramFault::kNotAByte, 2},
      {"WideFieldAtTheLineEnd", "01 02 03 04 05 100 \r\n", 1, ProgramFault::kNotAByte, 6},
      {"WideFieldOfManyDigits", "01 02 03 10000000000000000000001 \r\n", 1, ProgramFault::kNotAByte, 4},
      {"TextAmongTheFields", "01 02 03 04 XY 05 06 07 08 \r\n", 1, ProgramFault::kNotAByte, 5},
      {"NumberGluedToText", "01 02 03 04, 05 06 07 08 \r\n", 1, ProgramFault::kNotAByte, 4},
      {"TextAfterTheFields", "01 02 03 04 " + Repeat("x", 9000) + " 05 06 07 08\r\n", 1,
       ProgramFault::kNotAByte, 5},
      {"LineOfText", "$A0010,\r\nXY 01 02 03 04 \r\n", 2, ProgramFault::kNotAByte, 1},
      {"BinaryData", binary, 1, ProgramFault::kNotAByte, 1},
  };
}

std::string RefusalName(const testing::TestParamInfo<std::tuple<RefusalCase, Form>>& info) {
  return std::get<0>(info.param).name + "_" + FormName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramRefusal,
                         testing::Combine(testing::ValuesIn(RefusalCases()),
                                          testing::Values(Form::Resource, Form::File)),
                         RefusalName);

struct UnreadableCase {
  const char* name;
  std::string path;
  monitor::ProgramFault fault;
  // code is the errno the parser is expected to report in systemError.
  int code;
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableProgramFile : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableProgramFile, IsRefusedWithTheSystemsReason) {
  ProgramParseError error;
  EXPECT_FALSE(monitor::ReadProgramFile(GetParam().path, &error));
  // Faults of opening or reading the file name no line.
  EXPECT_EQ(error.line, 0u);
  EXPECT_EQ(error.fault, GetParam().fault);
  EXPECT_EQ(error.systemError, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableProgramFile,
                         testing::Values(UnreadableCase{"Missing", testing::TempDir() + "no_such_program.a0",
                                                        monitor::ProgramFault::kCannotOpen, ENOENT},
                                         UnreadableCase{"Folder", testing::TempDir(),
                                                        monitor::ProgramFault::kCannotRead, EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The images the build generates.

struct Segment {
  // first and last are both included, so an empty segment has last = first - 1.
  uint32_t first;  // DSP byte addresses, both included
  uint32_t last;
  // Equality and hex printing let EXPECT_EQ compare vectors of segments and show the addresses on
  // failure.
  bool operator==(const Segment&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Segment& s) {
    return os << std::hex << "0x" << s.first << "-0x" << s.last << std::dec;
  }
};

// lines counts the STX and ETX lines. words is the number of data bytes divided by 4.
struct BuiltInImage {
  uint32_t id;
  const char* path;
  sim::ProgramModelId model;
  size_t lines;
  size_t words;
  std::vector<Segment> segments;
  std::vector<uint32_t> sectionStarts;  // where a data line starts after a short one, within a segment
  friend void PrintTo(const BuiltInImage& c, std::ostream* os) { *os << c.id; }
};

// The counts agree with the exact layout. For 198, the segments hold 0x200 + 0x118C + 0x400 = 6028
// bytes, which is 1507 words. At 24 fields a line they take 22 + 188 + 43 data lines. Adding 3
// address records plus the STX and ETX lines gives 258.
const BuiltInImage kBuiltInImages[] = {
    {193, KESTREL_PROGRAM_193_PATH, sim::ProgramModelId::FilterSignal, 1093, 6509,
     {{0x0000, 0x01FF}, {0x06E0, 0x60A7}, {0x60C0, 0x66AB}, {0x66B0, 0x6AAF}}, {}},
    {198, KESTREL_PROGRAM_198_PATH, sim::ProgramModelId::PciMaster, 258, 1507,
     {{0x0000, 0x01FF}, {0x04A0, 0x162B}, {0x1630, 0x1A2F}}, {}},
    {200, KESTREL_PROGRAM_200_PATH, sim::ProgramModelId::DdcFifoTest, 746, 4433,
     {{0x0000, 0x01FF}, {0x0A00, 0x4943}, {0x4948, 0x4D47}}, {0x4800}},
    {203, KESTREL_PROGRAM_203_PATH, sim::ProgramModelId::AdcSignal, 2409, 14407,
     {{0x0000, 0x01FF}, {0x9B80, 0x16E2F}, {0x16E40, 0x176AB}, {0x176B0, 0x17AAF}}, {}},
    {206, KESTREL_PROGRAM_206_PATH, sim::ProgramModelId::SdramTest, 338, 1991,
     {{0x0000, 0x01FF}, {0x0460, 0x1D7B}, {0x1D80, 0x217F}}, {}},
};

// In the exact format, address digits are lowercase and data digits uppercase.
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// What a strict reading of the exact format finds in a text.
struct Layout {
  size_t lines = 0;
  size_t bytes = 0;
  std::vector<Segment> segments;
  std::vector<uint32_t> sectionStarts;
  // Each fault is one string, so a failing test prints every layout fault at once.
  std::vector<std::string> faults;  // "line n: what is wrong"
};

// "$A", four lowercase digits or five when the address needs them, ",".
bool ReadAddressRecord(std::string_view line, uint32_t* address) {
  // A bare "$A," passes these checks with zero digits and is refused by the digit count below.
  if (!line.starts_with("$A") || !line.ends_with(",") || line.size() < 3) return false;
  const size_t digits = line.size() - 3;
  if (digits != 4 && digits != 5) return false;
  for (char c : line.substr(2, digits)) {
    if (!IsLowerHex(c)) return false;
  }
  *address = static_cast<uint32_t>(std::stoul(std::string(line.substr(2, digits)), nullptr, 16));
  // Five digits are allowed only when the address needs them. "$A10000," is accepted, while
  // "$A0ffff," (five digits for 0xFFFF) is refused.
  return (*address > 0xFFFF) == (digits == 5);
}

// Whole words of "XX " fields, uppercase, at most 24 fields.
bool IsDataLine(std::string_view line) {
  // A data line must be a whole number of words, each of four 3-character fields (12 characters),
  // with at most 72 characters, i.e. 24 fields.
  if (line.empty() || line.size() % 12 != 0 || line.size() > 72) return false;
  for (size_t i = 0; i < line.size(); i += 3) {
    if (!IsUpperHex(line[i]) || !IsUpperHex(line[i + 1]) || line[i + 2] != ' ') return false;
  }
  return true;
}

// Strict reader: STX CR LF, then CR LF-terminated lines, then ETX. Each address record opens an
// empty segment, and each data line extends the last one. A data line that follows a shorter one
// inside the same segment records a section start. Data before any address, and any other line, is
// a fault.
Layout ReadLayout(const std::string& text) {
  Layout layout;
  auto fault = [&](const std::string& what) {
    layout.faults.push_back("line " + std::to_string(layout.lines) + ": " + what);
  };
  layout.lines = 1;
  if (!text.starts_with("\x02\r\n")) fault("not STX CR LF");
  if (!text.ends_with("\r\n\x03")) fault("the text does not end with a line end and ETX");
  bool afterShortLine = false;
  // The scan starts after STX CR LF and stops at the last CR LF; the ETX after it is not a line
  // read here.
  for (size_t pos = 3; pos + 1 < text.size();) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) break;
    const std::string_view line(text.data() + pos, end - pos);
    ++layout.lines;
    uint32_t address = 0;
    if (ReadAddressRecord(line, &address)) {
      // For address 0, last wraps to 0xFFFFFFFF; the first 24-byte line brings it back to 0x17.
      layout.segments.push_back({address, address - 1});
      afterShortLine = false;
    } else if (IsDataLine(line) && !layout.segments.empty()) {
      if (afterShortLine) layout.sectionStarts.push_back(layout.segments.back().last + 1);
      layout.segments.back().last += static_cast<uint32_t>(line.size() / 3);
      layout.bytes += line.size() / 3;
      // Only a line shorter than 24 fields marks the next data line of the same segment as a
      // section start; an address record clears the mark.
      afterShortLine = line.size() < 72;
    } else {
      fault("neither an address record nor a data line in its place: " + std::string(line.substr(0, 80)));
    }
    // Lines are split at CR LF pairs, so a lone CR or LF stays inside a line and is caught here.
    if (line.find_first_of("\r\n") != std::string_view::npos) fault("a stray CR or LF");
    pos = end + 2;
  }
  // Counts the final ETX as the last line, to match the lines column of the table.
  ++layout.lines;  // the ETX
  return layout;
}

class BuiltInProgram : public testing::TestWithParam<BuiltInImage> {};

TEST_P(BuiltInProgram, HasTheExactTextFormat) {
  const std::string text = ReadBytes(GetParam().path);
  ASSERT_FALSE(text.empty()) << GetParam().path;
  const Layout layout = ReadLayout(text);
  EXPECT_EQ(layout.faults, std::vector<std::string>{});
  EXPECT_EQ(layout.lines, GetParam().lines);
  // Four bytes per word, so layout.bytes must be exactly 4 * words.
  EXPECT_EQ(layout.bytes, 4 * GetParam().words);
  EXPECT_EQ(layout.segments, GetParam().segments);
  EXPECT_EQ(layout.sectionStarts, GetParam().sectionStarts);
}

TEST_P(BuiltInProgram, ParsesToItsSegmentsAndSignature) {
  ProgramParseError error;
  const auto image = monitor::ReadProgramFile(GetParam().path, &error);
  ASSERT_TRUE(image) << "line " << error.line << " field " << error.field;
  ASSERT_EQ(image->size(), kProgramImageWords);
  // The code words are pseudo-random and none of them is zero: every word of
  // a segment must have been stored, and nothing outside.
  std::vector<std::string> misplaced;
  // Stops after eight misplaced words, which keeps a failure message short.
  for (uint32_t i = 0; i < kProgramImageWords && misplaced.size() < 8; ++i) {
    bool inSegment = false;
    for (const Segment& s : GetParam().segments) inSegment = inSegment || (4 * i >= s.first && 4 * i <= s.last);
    if (inSegment != ((*image)[i] != 0)) misplaced.push_back(std::to_string(4 * i));
  }
  EXPECT_EQ(misplaced, std::vector<std::string>{}) << "byte addresses of misplaced words";
  const auto signature = sim::ProgramSignatureWords(GetParam().model);
  for (size_t k = 0; k < signature.size(); ++k) {
    // The model's signature words start at the word holding byte kProgramSignatureAddress.
    EXPECT_EQ((*image)[sim::kProgramSignatureAddress / 4 + k], signature[k]) << "signature word " << k;
  }
}

std::string WithLfLineEnds(std::string text) {
  // Erasing the CR leaves `at` on the LF, so the next search starts past the pair just converted.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

TEST_P(BuiltInProgram, ReadsAlikeInEitherFormAndWithEitherLineEnd) {
  const auto fromFile = monitor::ReadProgramFile(GetParam().path, nullptr);
  ASSERT_TRUE(fromFile);
  const std::string lfText = WithLfLineEnds(ReadBytes(GetParam().path));
  const TempFile lfFile(lfText);
  // Each comparison is between optionals. A refusal in one form paired with an image in the other
  // fails just as different words do.
  const std::pair<const char*, std::optional<std::vector<uint32_t>>> others[] = {
      {"resource", monitor::ParseProgramText(ReadBytes(GetParam().path), nullptr)},
      {"resource with LF", monitor::ParseProgramText(lfText, nullptr)},
      {"file with LF", monitor::ReadProgramFile(lfFile.Path(), nullptr)},
  };
  for (const auto& [name, image] : others) EXPECT_TRUE(image == fromFile) << name;
}

INSTANTIATE_TEST_SUITE_P(Images, BuiltInProgram, testing::ValuesIn(kBuiltInImages),
                         [](const auto& info) { return std::to_string(info.param.id); });

}  // namespace
