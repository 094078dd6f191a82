/*
 * Checks the file-dialog filter tables and default extensions of the chip, module and channel file
 * types, with descriptions loaded from the module's string resources. It also checks that the chip
 * reader chooses between record and script handling by the exact file extension. Every case writes
 * the same valid record, so only the file name decides the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "mezzlib/ConfigFileTypes.h"
#include "mezzlib/ConfigRecords.h"
#include "platform/os/Strings.h"

namespace {

namespace fs = std::filesystem;

TEST(ConfigFileTypes, FiltersAndDefaultExtensions) {
  const vornex::ConfigFileType& chip = vornex::ChipFileType();
  ASSERT_EQ(chip.open.size(), 3u);
  EXPECT_EQ(os::LoadString(os::ThisModule(), chip.open[1].description), "Файлы настройки тестовой платы (*.bat)");
  EXPECT_STREQ(chip.open[1].pattern, "*.bat");
  ASSERT_EQ(chip.save.size(), 2u);
  EXPECT_STREQ(chip.save[0].pattern, "*.isl");
  EXPECT_STREQ(chip.defaultExtension, "isl");
  EXPECT_EQ(os::LoadString(os::ThisModule(), vornex::ModuleFileType().open[0].description),
            "Файлы настройки VORNEX (*.vornex)");
  EXPECT_STREQ(vornex::ModuleFileType().defaultExtension, "vornex");
  EXPECT_EQ(os::LoadString(os::ThisModule(), vornex::ChannelFileType().save[1].description), "Все файлы (*.*)");
  EXPECT_STREQ(vornex::ChannelFileType().defaultExtension, "flt");
}

TEST(ConfigFileTypes, TheChipReaderGoesByTheExactExtension) {
  // The process id keeps concurrent runs from sharing one directory.
  const fs::path dir = fs::temp_directory_path() / ("vornex_types_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto chip = std::make_unique<ChipConfig>();
  chip->globals[5] = 0x55;
  struct Case { const char* name; int32_t status; };
  // Only lowercase ".isl" is read as a record; upper case, a trailing suffix, no extension and
  // ".bat" all fail on identical bytes.
  const Case cases[] = {{"a.isl", VORNEX_S_OK}, {"a.ISL", VORNEX_E_FAIL}, {"a.isl.txt", VORNEX_E_FAIL},
                        {"a", VORNEX_E_FAIL}, {"x.bat", VORNEX_E_FAIL} /* a record is no script */};
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    ASSERT_EQ(vornex::WriteRecordFile(path.c_str(), *chip), VORNEX_S_OK);
    auto back = std::make_unique<ChipConfig>();
    EXPECT_EQ(vornex::ReadChipConfigFile(path.c_str(), back.get()), c.status) << c.name;
    if (c.status == VORNEX_S_OK) {
      EXPECT_EQ(back->globals[5], 0x55u);
    }
  }
  // A null path fails instead of being opened.
  EXPECT_EQ(vornex::ReadChipConfigFile(nullptr, chip.get()), VORNEX_E_FAIL);
  fs::remove_all(dir);
}

}  // namespace
