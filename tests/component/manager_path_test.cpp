/*
 * Checks how ManagerPathBeside joins a module's folder with a relative path, one table row per run
 * of a single parameterised test, covering leading dot prefixes, a module name without a folder
 * and the length limit of the output buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "component/manager_library.h"

namespace {

using Wide = std::basic_string<WCHAR>;

// Widens each char to one WCHAR without decoding, so the strings in the table have to stay within
// ASCII.
Wide W(const std::string& s) { return Wide(s.begin(), s.end()); }

struct PathCase {
  const char* name;
  std::string modulePath;
  std::string relative;
  bool formed;
  std::string expected;
};

class ManagerPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ManagerPath, IsFormedBesideTheModule) {
  const PathCase& c = GetParam();
  WCHAR out[MAX_PATH];
  const Wide module = W(c.modulePath), relative = W(c.relative);
  ASSERT_EQ(ManagerPathBeside(module.c_str(), relative.c_str(), out), c.formed);
  // The buffer starts uninitialised, so it is read only where a path was expected and formed.
  if (c.formed) {
    EXPECT_EQ(Wide(out), W(c.expected));
  }
}

// ExactlyFits comes to 3 + 237 + 1 + 18 = 259 characters, which with the terminator fills MAX_PATH
// (260); one more d leaves no room for the terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerPath,
    ::testing::Values(PathCase{"SameDirectory", "C:\\Hosts\\Vesparo.DLL", "NorvaneManager.DLL", true,
                               "C:\\Hosts\\NorvaneManager.DLL"},
                      PathCase{"NoBackslash", "Vesparo.DLL", "NorvaneManager.DLL", false, ""},
                      PathCase{"OneLevelUp", "C:\\A\\B\\Vesparo.DLL", "..\\Lib\\M.DLL", true, "C:\\A\\Lib\\M.DLL"},
                      PathCase{"CurrentDirectory", "C:\\A\\Vesparo.DLL", ".\\Sub\\M.DLL", true, "C:\\A\\Sub\\M.DLL"},
                      PathCase{"UpPastTheRoot", "C:\\Vesparo.DLL", "..\\..\\M.DLL", false, ""},
                      PathCase{"PrefixWithoutFurtherBackslash", "C:\\A\\B\\Vesparo.DLL", "..\\", true, "C:\\A\\"},
                      PathCase{"ExactlyFits", "C:\\" + std::string(237, 'd') + "\\Vesparo.DLL", "NorvaneManager.DLL",
                               true, "C:\\" + std::string(237, 'd') + "\\NorvaneManager.DLL"},
                      PathCase{"OneCharacterTooLong", "C:\\" + std::string(238, 'd') + "\\Vesparo.DLL",
                               "NorvaneManager.DLL", false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
