// The Linux stand-ins of the kernel calls: names, paths and load counts as Windows gives them.
#include <gtest/gtest.h>

#include "platform/utf16.h"
#include "platform/win32_kernel.h"
#include "tests/support/module_folder.h"

namespace {

using vesparo::test_support::BinDirectory;
using vesparo::test_support::LoadedLibrary;
using vesparo::test_support::WidePath;

TEST(KernelStandIns, ModuleIsFoundByFileNameIgnoringCase) {
  LoadedLibrary manager(BinDirectory() / "NorvaneManager.DLL");
  ASSERT_TRUE(manager.Loaded());
  HMODULE exact = GetModuleHandleW(u"NorvaneManager.DLL");
  EXPECT_NE(exact, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"norvanemanager.dll"), exact);
  EXPECT_EQ(GetModuleHandleW(u"NorvaneManager"), nullptr);
  // This gives up the only load the test made, so the name must stop resolving. A load still held
  // elsewhere in the process would keep the module found and fail the last check.
  manager.Free();
  EXPECT_EQ(GetModuleHandleW(u"NorvaneManager.DLL"), nullptr);
}

TEST(KernelStandIns, ModuleFileNameIsTheFullPathWithBackslashes) {
  LoadedLibrary manager(BinDirectory() / "NorvaneManager.DLL");
  HMODULE module = GetModuleHandleW(u"NorvaneManager.DLL");
  ASSERT_NE(module, nullptr);
  WCHAR buffer[1024];
  const DWORD n = GetModuleFileNameW(module, buffer, 1024);
  // The expected path is canonical, so symbolic links in the build folder are already resolved
  // before the separators are turned.
  std::u16string expected = WidePath(std::filesystem::canonical(BinDirectory() / "NorvaneManager.DLL"));
  for (auto& c : expected)
    if (c == u'/') c = u'\\';
  EXPECT_EQ(std::u16string(buffer, n), expected);

  // Truncation: eight units hold seven characters and the terminator, yet the call returns the
  // full buffer size, 8, not 7. A caller detects a cut path by the result equalling the size it
  // passed.
  WCHAR small[8];
  EXPECT_EQ(GetModuleFileNameW(module, small, 8), 8u);
  EXPECT_EQ(small[7], 0);
  EXPECT_EQ(std::u16string(small), expected.substr(0, 7));
}

// Two loads of one path give one handle with a count of two: the first FreeLibrary leaves the
// module findable by name, the second unloads it.
TEST(KernelStandIns, LoadLibraryAcceptsWindowsSeparatorsAndCountsLoads) {
  std::u16string path = WidePath(BinDirectory() / "NorvaneManager.DLL");
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  HMODULE first = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  HMODULE second = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_NE(GetProcAddress(first, "DllCreateInstance"), nullptr);
  EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetModuleHandleW(u"NorvaneManager.DLL"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleW(u"NorvaneManager.DLL"), nullptr);
  EXPECT_EQ(LoadLibraryExW(u"/no/such/library.DLL", nullptr, 0), nullptr);
}

TEST(KernelStandIns, InterlockedCallsReturnTheNewValue) {
  LONG volatile value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
}

TEST(Utf16, RoundTripsAndReplacesInvalidSequences) {
  using vesparo::platform::Utf16ToUtf8;
  using vesparo::platform::Utf8ToUtf16;
  // One character of each UTF-8 length, from one byte to four; the last becomes a surrogate pair
  // in UTF-16.
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The literal is split because a hex escape would otherwise swallow the b as another digit.
  EXPECT_EQ(Utf8ToUtf16("\xFF"
                        "b"),
            u"\uFFFDb");
  // The two bytes of a cut three-byte sequence give one replacement character together, not one
  // each.
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD");  // overlong
  // A high surrogate with no low one after it becomes U+FFFD (EF BF BD), and the x that follows is
  // kept.
  const char16_t lone[] = {0xD800, u'x', 0};
  EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDx");
}

}  // namespace
