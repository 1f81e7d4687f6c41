// The font file kept between starts: asked of fontconfig once, read back while
// what fontconfig's answer depends on is unchanged and the file is there,
// asked again otherwise; a cache that cannot be kept never costs the answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/sdl/sdl_font_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TScratchFolder;

// A cache in a scratch folder, one source of fontconfig's (its configuration,
// say) older than anything kept, two font files, and a matcher that counts
// its calls and answers what the test says.
class TFontFileTest : public testing::Test {
 public:
  TFontFileTest() {
    fs::create_directories(scratch_ / "source");
    fs::last_write_time(scratch_ / "source", fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (const char* face : {"face.ttf", "other.ttf"}) std::ofstream(scratch_ / face) << "not really a font";
    cache_ = {scratch_ / "cache" / "danse" / "font-files", {scratch_ / "source"}};
  }

  std::string Ask(const std::string& family) {
    return FontFileFor(family, cache_, [this](const std::string&) {
      ++matches_;
      return answer_;
    });
  }
  std::string Face(const char* name) const { return (scratch_ / name).string(); }

  TScratchFolder scratch_{"danse-font-file"};
  TFontFileCache cache_;
  std::string answer_;
  int matches_ = 0;
};

// After one answer is kept, what happens before the next start decides
// whether fontconfig is asked again.
TEST_F(TFontFileTest, AKeptAnswerHoldsUntilWhatItDependsOnChanges) {
  struct TCase {
    const char* What;
    std::function<void(TFontFileTest&)> Meanwhile;
    const char* AskedFor;
    int Matches;  // fontconfig's answers asked for at the second start
    const char* Answer;
  };
  const TCase cases[] = {
      {"nothing changed", [](TFontFileTest&) {}, "MS Sans Serif", 0, "face.ttf"},
      {"the kept file is gone", [](TFontFileTest& t) { fs::remove(t.scratch_ / "face.ttf"); }, "MS Sans Serif", 1,
       "other.ttf"},
      {"fontconfig's configuration changed",
       [](TFontFileTest& t) {
         fs::last_write_time(t.scratch_ / "source", fs::file_time_type::clock::now() + std::chrono::seconds(5));
       },
       "MS Sans Serif", 1, "other.ttf"},
      {"the kept answers are garbled",
       [](TFontFileTest& t) { std::ofstream(t.cache_.File, std::ios::trunc) << "MS Sans Serif\n\tface.ttf\n"; },
       "MS Sans Serif", 1, "other.ttf"},
      {"another family is asked for", [](TFontFileTest&) {}, "Tahoma", 1, "other.ttf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(scratch_ / "cache");
    std::ofstream(scratch_ / "face.ttf") << "not really a font";
    answer_ = Face("face.ttf");
    ASSERT_EQ(Ask("MS Sans Serif"), Face("face.ttf"));
    c.Meanwhile(*this);
    answer_ = Face("other.ttf");
    matches_ = 0;
    EXPECT_EQ(Ask(c.AskedFor), Face(c.Answer));
    EXPECT_EQ(matches_, c.Matches);
  }
}

TEST_F(TFontFileTest, NoFileFoundIsNeverKept) {
  answer_ = "";
  EXPECT_EQ(Ask("MS Sans Serif"), "");
  EXPECT_EQ(Ask("MS Sans Serif"), "");
  EXPECT_EQ(matches_, 2);
  EXPECT_FALSE(fs::exists(cache_.File));
}

TEST_F(TFontFileTest, KeepingOneFamilyLeavesTheOthersKept) {
  answer_ = Face("face.ttf");
  Ask("MS Sans Serif");
  answer_ = Face("other.ttf");
  Ask("Tahoma");
  matches_ = 0;
  EXPECT_EQ(Ask("MS Sans Serif"), Face("face.ttf"));
  EXPECT_EQ(Ask("Tahoma"), Face("other.ttf"));
  EXPECT_EQ(matches_, 0);
}

// A cache that cannot be written (a file where its folder would be), or none
// at all, only means asking each time.
TEST_F(TFontFileTest, WithoutACacheEveryStartAsks) {
  std::ofstream(scratch_ / "cache") << "a file, not a folder";
  answer_ = Face("face.ttf");
  for (const TFontFileCache& cache : {cache_, TFontFileCache{}}) {
    cache_ = cache;
    matches_ = 0;
    EXPECT_EQ(Ask("MS Sans Serif"), Face("face.ttf"));
    EXPECT_EQ(Ask("MS Sans Serif"), Face("face.ttf"));
    EXPECT_EQ(matches_, 2);
  }
}

// An environment variable set for one scope, put back as it was after.
class TEnvironment {
 public:
  explicit TEnvironment(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    if (value) before_ = value;
  }
  ~TEnvironment() { Set(before_); }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// The user's cache folder holds the answers, unless fontconfig is pointed
// elsewhere: its answer there is not the desktop's.
TEST(UserFontFileCache, IsTheUsersUnlessFontconfigIsPointedElsewhere) {
  TEnvironment cacheHome("XDG_CACHE_HOME");
  TEnvironment home("HOME");
  TEnvironment file("FONTCONFIG_FILE");
  TEnvironment path("FONTCONFIG_PATH");
  TEnvironment sysroot("FONTCONFIG_SYSROOT");
  path.Set(std::nullopt);
  sysroot.Set(std::nullopt);
  struct TCase {
    std::optional<std::string> CacheHome, Home, FontconfigFile;
    std::string File;
  };
  const TCase cases[] = {
      {"/c", "/h", std::nullopt, "/c/danse/font-files"},
      {std::nullopt, "/h", std::nullopt, "/h/.cache/danse/font-files"},
      {"relative", "/h", std::nullopt, "/h/.cache/danse/font-files"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {"/c", "/h", "/elsewhere/fonts.conf", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    cacheHome.Set(c.CacheHome);
    home.Set(c.Home);
    file.Set(c.FontconfigFile);
    EXPECT_EQ(UserFontFileCache().File.string(), c.File);
  }
}

}  // namespace
