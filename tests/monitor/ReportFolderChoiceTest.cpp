// Where reports go without a named folder: beside the program while its folder
// may be written, else the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share); a user folder that cannot be made fails with its name and
// replaces nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/ReportFolder.h"
#include "monitor/diagnostics/UserReportFolder.h"

using namespace monitor;

namespace {

namespace fs = std::filesystem;

constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// A program folder per case, its permissions set by the case; reset before
// the folder is removed (the process may not be the superuser).
class ReportFolderChoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kestrel_folders_" + std::to_string(::getpid()) + "_" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root_ / "bin", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_);
  }
  std::string Program() const { return (root_ / "bin").string() + "/"; }

  fs::path root_;
};

struct ChoiceCase {
  const char* name;
  fs::perms programFolder;  // fs::perms::unknown: the folder does not exist
  const char* xdgDataHome;
  const char* home;
  const char* expected;  // "@" stands for the program's folder
};

const ChoiceCase kChoices[] = {
    {"WritableFolderKeepsReportsBesideTheProgram", fs::perms::owner_all | kReadOnly, "/data", "/home/u", "@Reports"},
    {"ReadOnlyFolderUsesXdgDataHome", kReadOnly, "/data", "/home/u", "/data/kestrel/Reports"},
    {"ReadOnlyFolderWithoutXdgUsesHome", kReadOnly, nullptr, "/home/u", "/home/u/.local/share/kestrel/Reports"},
    {"EmptyXdgIsUnset", kReadOnly, "", "/home/u", "/home/u/.local/share/kestrel/Reports"},
    {"RelativeXdgIsIgnored", kReadOnly, "data", "/home/u", "/home/u/.local/share/kestrel/Reports"},
    {"MissingProgramFolderUsesTheUsers", fs::perms::unknown, "/data", "/home/u", "/data/kestrel/Reports"},
    // The owner's bits decide for the owner, whatever the group may do.
    {"OwnerWithoutWriteIsNotHelpedByTheGroup", kReadOnly | fs::perms::group_write, "/data", "/home/u",
     "/data/kestrel/Reports"},
};

TEST_F(ReportFolderChoiceTest, FolderFollowsPermissionsAndEnvironment) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(c.name);
    fs::create_directories(root_ / "bin");
    if (c.programFolder == fs::perms::unknown)
      fs::remove_all(root_ / "bin");
    else
      fs::permissions(root_ / "bin", c.programFolder);
    std::string expected = c.expected;
    if (expected.starts_with("@")) expected = Program() + expected.substr(1);
    EXPECT_EQ(monitor::ChooseReportFolder(Program(), {c.xdgDataHome, c.home}), expected);
    std::error_code ec;
    fs::permissions(root_ / "bin", fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

TEST_F(ReportFolderChoiceTest, WritableMeansTheBitsEvenForTheSuperuser) {
  EXPECT_TRUE(monitor::IsWritableFolder((root_ / "bin").string()));
  fs::permissions(root_ / "bin", kReadOnly);
  // The superuser could write here anyway; a folder made read-only is still not written into.
  EXPECT_FALSE(monitor::IsWritableFolder((root_ / "bin").string()));
  std::ofstream(root_ / "file") << "x";
  EXPECT_FALSE(monitor::IsWritableFolder((root_ / "file").string()));
  EXPECT_FALSE(monitor::IsWritableFolder((root_ / "missing").string()));
}

// An installed program run by a user: the report goes into the data folder,
// which is made on first use, and the pruning rule keeps its ten newest.
TEST_F(ReportFolderChoiceTest, ReportsOfAReadOnlyProgramLandInTheUsersFolderAndArePruned) {
  fs::permissions(root_ / "bin", kReadOnly);
  const std::string data = (root_ / "data").string();
  const std::string folder = monitor::ChooseReportFolder(Program(), {data.c_str(), nullptr});
  ASSERT_EQ(folder, data + "/kestrel/Reports");
  const std::vector<uint32_t> readBack(8);
  for (int i = 0; i < 12; ++i) {
    CTestReport report(folder);
    report.SetClock([i] { return std::time_t{1772600767 + i}; });
    ASSERT_TRUE(report.WriteSequenceReport("x", readBack, {}, 0, 0)) << i;
    std::string path;
    ASSERT_TRUE(report.GetReportPath(&path));
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
  }
  PruneReports(folder);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 10);
  EXPECT_TRUE(fs::is_empty(root_ / "bin"));
}

// $XDG_DATA_HOME names a file: the folder cannot be made, the writer says so
// with the folder's name (the page's message 10020, the console's warning),
// and the file is left as it was.
TEST_F(ReportFolderChoiceTest, UserFolderThatCannotBeMadeFailsWithItsNameAndReplacesNothing) {
  fs::permissions(root_ / "bin", kReadOnly);
  const std::string data = (root_ / "data").string();
  std::ofstream(data) << "not a folder";
  CTestReport report(monitor::ChooseReportFolder(Program(), {data.c_str(), nullptr}));
  const std::vector<uint32_t> readBack(8);
  EXPECT_FALSE(report.WriteSequenceReport("x", readBack, {}, 0, 0));
  std::string path;
  EXPECT_FALSE(report.GetReportPath(&path));
  EXPECT_EQ(report.Folder(), data + "/kestrel/Reports");
  std::ifstream in(data);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "not a folder");
}

}  // namespace
