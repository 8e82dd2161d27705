// What Windows reads from morvane.exe's resources: the version block behind the
// file's properties (through the system's own version functions) and the
// embedded manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace morvane {
namespace {

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

class ToolResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DWORD size = GetFileVersionInfoSizeW(tool.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version block, error " << GetLastError();
    block.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(tool.c_str(), 0, size, block.data()));
  }

  std::wstring Text(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"";
    return static_cast<const wchar_t*>(value);
  }

  const std::wstring tool = Wide(testing::ToolPath());
  std::vector<unsigned char> block;
};

// 1.07 reads as 1.7: the numbers are 1,7,0,0 and the texts say 1.07.
TEST_F(ToolResourcesTest, VersionNumbersAndTexts) {
  const std::string version = MORVANE_VERSION;
  const WORD major = static_cast<WORD>(std::stoi(version.substr(0, version.find('.'))));
  const WORD minor = static_cast<WORD>(std::stoi(version.substr(version.find('.') + 1)));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(Text(L"FileVersion"), Wide(version));
  EXPECT_EQ(Text(L"ProductVersion"), Wide(version));
  EXPECT_EQ(Text(L"ProductName"), L"morvane");
  EXPECT_EQ(Text(L"OriginalFilename"), L"morvane.exe");
  EXPECT_NE(Text(L"FileDescription").find(L"CRC-32"), std::wstring::npos);
  EXPECT_NE(Text(L"LegalCopyright").find(L"MIT License"), std::wstring::npos);
}

TEST_F(ToolResourcesTest, ManifestNamesTheSystemsAndAsksNoElevation) {
  const HMODULE module = LoadLibraryExW(tool.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  const std::string manifest(data, SizeofResource(module, found));
  FreeLibrary(module);
  for (const char* wanted : {
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
           "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<",
           "<requestedExecutionLevel level=\"asInvoker\"",
       })
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted << " missing from\n" << manifest;
}

// The link time stays out of the header (two builds give the same bytes), and
// the loader's protections stay on: relocatable with 64-bit addresses, no
// execution from data pages.
TEST_F(ToolResourcesTest, HeaderHasNoTimeAndKeepsItsProtections) {
  const HMODULE module = LoadLibraryExW(tool.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // A data file's handle is its mapping's address with the low bit set.
  const auto* base =
      reinterpret_cast<const unsigned char*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR{3});
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u);
  const WORD wanted = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT |
                      IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA;
  EXPECT_EQ(nt->OptionalHeader.DllCharacteristics & wanted, wanted);
  FreeLibrary(module);
}

}  // namespace
}  // namespace morvane
