// Programs found on the executable search path.
#include "platform/SearchPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Utf.h"
#include "tests/support/Env.h"
#include "tests/support/Run.h"

namespace {

#ifdef _WIN32
constexpr const char* kExe = ".exe";
constexpr char kListSeparator = ';';
#else
constexpr const char* kExe = "";
constexpr char kListSeparator = ':';
#endif

TEST(SearchPath, FindsAProgramInAFolderOfThePath) {
  TTempDir empty, tools;
  // A real program file (with the rights to run it, where that is a file's property).
  std::filesystem::copy_file(BinPath(std::string("console-writer") + kExe),
                             tools / (std::string("zeltool") + kExe));
  const std::string path = empty.Path() + kListSeparator + tools.Path();
  const TEnvScope env{{"PATH", path.c_str()}};
  const auto found = platform::FindOnSearchPath(u"zeltool");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(platform::ToUtf8(*found),
                                          tools / (std::string("zeltool") + kExe)));
  EXPECT_FALSE(platform::FindOnSearchPath(u"zeltool-absent").has_value());
}

}  // namespace
