// Every text of the program has its English beside its Russian: the string
// tables of the monitor and of the mezzanine library, and every dialog
// template's caption and control texts. An English text holds no Cyrillic
// letter and keeps the Russian text's printf conversions and list items; nothing is in
// English that Russian lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/Resources.h"
#include "platform/os/Strings.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/support/FileText.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = KESTREL_RESOURCES;

// The printf conversions of a text, in order ("%%" included: it must stay
// one), each as written: flags, width, precision, length and conversion.
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> found;
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
    const size_t end = text.find_first_not_of("-+ #0123456789.hljztL", at + 1);
    if (end == std::string::npos) break;
    found.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  return found;
}

std::map<uint32_t, std::string> Table(const fs::path& path) {
  std::string error;
  auto table = os::ParseStringTable(testing_support::FileText(path), &error);
  EXPECT_TRUE(table) << path << ": " << error;
  return table.value_or(std::map<uint32_t, std::string>{});
}

class StringTableLanguages : public testing::TestWithParam<const char*> {};

TEST_P(StringTableLanguages, EveryIdHasItsEnglishText) {
  const fs::path folder = kResources / GetParam();
  const auto russian = Table(folder / "strings.txt");
  const auto english = Table(folder / "strings.en.txt");
  ASSERT_FALSE(russian.empty());
  for (const auto& [id, text] : russian) {
    const auto found = english.find(id);
    if (found == english.end()) {
      ADD_FAILURE() << GetParam() << " " << id << " has no English text: " << text;
      continue;
    }
    EXPECT_FALSE(found->second.empty() && !text.empty()) << id;
    EXPECT_FALSE(testing_support::HasCyrillic(found->second)) << id << ": " << found->second;
    EXPECT_EQ(Conversions(found->second), Conversions(text)) << id << ": " << found->second;
    // Lists and file filters are items between '|': the same items in both.
    EXPECT_EQ(std::count(found->second.begin(), found->second.end(), '|'), std::count(text.begin(), text.end(), '|'))
        << id << ": " << found->second;
  }
  for (const auto& [id, text] : english) EXPECT_TRUE(russian.count(id)) << id << " is English only: " << text;
}

INSTANTIATE_TEST_SUITE_P(Tables, StringTableLanguages, testing::Values("monitor", "vornex"));

ui::DialogTemplate Template(const fs::path& path) {
  std::string error;
  auto parsed = ui::ParseDialogTemplate(testing_support::FileText(path), &error);
  EXPECT_TRUE(parsed) << path << ": " << error;
  return parsed.value_or(ui::DialogTemplate{});
}

class DialogLanguages : public testing::TestWithParam<const char*> {};

// The English template is the Russian one in other words: the same dialog,
// the same controls of the same kinds in the same order, each with a text
// where the Russian has one. Sizes may differ (English is longer in places).
TEST_P(DialogLanguages, EveryTemplateHasItsEnglishTexts) {
  const fs::path folder = kResources / GetParam();
  int templates = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".dlg") continue;
    ++templates;
    const fs::path englishPath = folder / "en" / entry.path().filename();
    ASSERT_TRUE(fs::exists(englishPath)) << englishPath;
    const ui::DialogTemplate russian = Template(entry.path());
    const ui::DialogTemplate english = Template(englishPath);
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(english.id, russian.id) << name;
    EXPECT_EQ(english.styles, russian.styles) << name;
    EXPECT_EQ(english.caption.empty(), russian.caption.empty()) << name;
    EXPECT_FALSE(testing_support::HasCyrillic(english.caption)) << name << ": " << english.caption;
    ASSERT_EQ(english.controls.size(), russian.controls.size()) << name;
    for (size_t i = 0; i < russian.controls.size(); ++i) {
      const ui::ControlTemplate& r = russian.controls[i];
      const ui::ControlTemplate& e = english.controls[i];
      EXPECT_EQ(e.id, r.id) << name << " control " << i;
      EXPECT_EQ(e.kind, r.kind) << name << " control " << r.id;
      EXPECT_EQ(e.className, r.className) << name << " control " << r.id;
      EXPECT_EQ(e.styles, r.styles) << name << " control " << r.id;
      EXPECT_EQ(e.text.empty(), r.text.empty()) << name << " control " << r.id << ": " << r.text;
      EXPECT_FALSE(testing_support::HasCyrillic(e.text)) << name << " control " << r.id << ": " << e.text;
    }
  }
  EXPECT_GT(templates, 0) << folder;
  for (const auto& entry : fs::directory_iterator(folder / "en"))
    EXPECT_TRUE(fs::exists(folder / entry.path().filename())) << entry.path() << " is English only";
}

INSTANTIATE_TEST_SUITE_P(Folders, DialogLanguages, testing::Values("dialogs", "vornex/dialogs"));

// F1 opens the English help at the same place: the same sections, by the same
// context anchors, in the same order.
TEST(HelpLanguages, TheEnglishHelpHasEverySection) {
  const auto anchors = [](const std::string& html) {
    std::vector<std::string> found;
    const std::string key = "id=\"context-";
    for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1))
      found.push_back(html.substr(at + 4, html.find('"', at + 4) - at - 4));
    return found;
  };
  const std::string russian = testing_support::FileText(kResources / "monitor/help/KESTREL_monitor.html");
  const std::string english = testing_support::FileText(kResources / "monitor/help/KESTREL_monitor.en.html");
  EXPECT_FALSE(anchors(russian).empty());
  EXPECT_EQ(anchors(english), anchors(russian));
  EXPECT_FALSE(testing_support::HasCyrillic(english));
}

// The program carries what the files hold: each of its Russian templates
// and its table has the English one embedded beside it.
TEST(EmbeddedLanguages, TheMonitorCarriesEnglishBesideEveryRussianResource) {
  for (const auto& entry : fs::directory_iterator(kResources / "dialogs")) {
    if (entry.path().extension() != ".dlg") continue;
    const uint32_t id = static_cast<uint32_t>(std::stoul(entry.path().stem().string()));
    os::Resource r;
    EXPECT_TRUE(os::FindResourceIn(os::ExecutableModule(), ui::kDialogResourceType, id, os::Language::kRussian, &r))
        << id;
    EXPECT_TRUE(os::FindResourceIn(os::ExecutableModule(), ui::kDialogResourceType, id, os::Language::kEnglish, &r))
        << id;
  }
  os::Resource r;
  EXPECT_TRUE(os::FindResourceIn(os::ExecutableModule(), os::kStringTableType, os::kStringTableId,
                                 os::Language::kEnglish, &r));
}

}  // namespace
