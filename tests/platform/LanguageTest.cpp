// Resources by language: the process's language picks a module's resources of
// that language, and a look-up falls back to the Russian one where the
// language has none, the way the target platform does it.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/Language.h"
#include "platform/os/Resources.h"
#include "platform/os/Strings.h"

extern "C" bool ResourceLibraryFindOwn(uint32_t id, os::Resource* out);

namespace {

std::string Text(const os::Resource& r) { return {static_cast<const char*>(r.data), r.size}; }

// Puts the process back into Russian whatever a test did.
class LanguageTest : public testing::Test {
 protected:
  void TearDown() override { os::SetUiLanguage(os::Language::kRussian); }
};

TEST_F(LanguageTest, RussianIsTheLanguageOfAProcessThatChoseNone) {
  EXPECT_EQ(os::UiLanguage(), os::Language::kRussian);
  EXPECT_EQ(os::LoadString(os::ExecutableModule(), 1), "первый");
}

TEST_F(LanguageTest, TagsNameTheTwoLanguagesAndNothingElse) {
  EXPECT_EQ(os::LanguageFromTag("en"), os::Language::kEnglish);
  EXPECT_EQ(os::LanguageFromTag("ru"), os::Language::kRussian);
  for (const char* other : {"", "EN", "en_US", "de", "english"}) EXPECT_FALSE(os::LanguageFromTag(other)) << other;
  EXPECT_STREQ(os::LanguageTag(os::Language::kEnglish), "en");
  EXPECT_STREQ(os::LanguageTag(os::Language::kRussian), "ru");
}

TEST_F(LanguageTest, StringsFollowTheLanguageAndFallBackToRussian) {
  struct Case {
    os::Language language;
    uint32_t id;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {os::Language::kRussian, 1, "первый"},
      {os::Language::kRussian, 3, "только по-русски"},
      {os::Language::kEnglish, 1, "first"},
      {os::Language::kEnglish, 2, "second"},
      {os::Language::kEnglish, 3, "только по-русски"},  // no English text: the Russian one
      {os::Language::kEnglish, 4, std::nullopt},
      {os::Language::kRussian, 1, "первый"},  // and back, from the tables already parsed
  };
  for (const Case& c : cases) {
    os::SetUiLanguage(c.language);
    EXPECT_EQ(os::LoadString(os::ExecutableModule(), c.id), c.text) << c.id;
  }
}

TEST_F(LanguageTest, ResourcesFollowTheLanguageAndFallBackToRussian) {
  os::Resource r;
  os::SetUiLanguage(os::Language::kEnglish);
  ASSERT_TRUE(os::FindResource(os::ExecutableModule(), "TEST", 1, &r));
  EXPECT_EQ(Text(r), "executable resource, English\n");
  ASSERT_TRUE(ResourceLibraryFindOwn(2, &r)) << "the library has no English resource: its Russian one";
  EXPECT_EQ(Text(r), "library resource\n");
  ASSERT_TRUE(os::FindResourceIn(os::ExecutableModule(), "TEST", 1, os::Language::kRussian, &r));
  EXPECT_EQ(Text(r), "executable resource\n");
  EXPECT_FALSE(os::FindResourceIn(os::ExecutableModule(), "TEST", 2, os::Language::kEnglish, &r));
  os::SetUiLanguage(os::Language::kRussian);
  ASSERT_TRUE(os::FindResource(os::ExecutableModule(), "TEST", 1, &r));
  EXPECT_EQ(Text(r), "executable resource\n");
}

}  // namespace
