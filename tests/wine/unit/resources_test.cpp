// The program's resources: icon 101, the manifest, and the version block as
// the app reads it (with its fallback to the Unicode string table).
#include "check.h"
#include "services/win_version_block.h"

#include <string>

namespace {

// The folder part keeps its separator, so C:\t\a.exe and x.dll give C:\t\x.dll. With no separator,
// npos + 1 wraps to 0 and the bare name is returned.
std::wstring Beside(const wchar_t* name) {
    std::wstring path = winversion::programPath();
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

#pragma pack(push, 2)
// Read straight from the resource's bytes, so the layout must match them: 4 + 2 * 2 + 4 + 2 = 14
// bytes. Without the packing the compiler would round this up to 16.
struct IconDirEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// The entries begin right after the 6 header bytes. As declared it holds one entry, so its size of
// 20 is the least a group with an image can have.
struct IconDir {
    WORD reserved, type, count;
    IconDirEntry entries[1];
};
#pragma pack(pop)

// Copies the bytes with their stated length, since resource data has no terminator to rely on. A
// resource that isn't found gives an empty string. The type comes before the name here, the other
// way round from FindResourceW.
std::string Resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return {};
    HGLOBAL data = LoadResource(module, info);
    return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(module, info));
}

void iconAndManifest(HMODULE program) {
    const std::string group = Resource(program, RT_GROUP_ICON, MAKEINTRESOURCEW(101));
    CHECK(group.size() >= sizeof(IconDir));
    // CHECK only counts a failure and goes on, so the size is tested again before the bytes are
    // read as a header.
    if (group.size() >= sizeof(IconDir)) {
        const auto* dir = reinterpret_cast<const IconDir*>(group.data());
        CHECK_EQ(dir->count, WORD(1));
        CHECK_EQ(dir->entries[0].width, BYTE(48));
        CHECK_EQ(dir->entries[0].height, BYTE(48));
        CHECK_EQ(dir->entries[0].bitCount, WORD(32));
    }
    const std::string manifest = Resource(program, RT_MANIFEST, MAKEINTRESOURCEW(1));
    CHECK(manifest.find("level=\"asInvoker\"") != std::string::npos);
    CHECK(manifest.find("uiAccess=\"false\"") != std::string::npos);
    CHECK(manifest.find(">PerMonitorV2<") != std::string::npos);
    CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
}

void versionBlock(const std::wstring& program) {
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"CompanyName", L"Ambrelith Software"}, {L"FileDescription", L"Ambrelith"},
        {L"FileVersion", L"1.0.9+12"},           {L"InternalName", L"Ambrelith"},
        {L"OriginalFilename", L"ambrelith.exe"}, {L"ProductName", L"ambrelith"},
        {L"ProductVersion", L"1.0.9+12"},
    };
    for (const auto& c : cases) {
        const bool ok = winversion::readVersionString(program, c.key) == c.value;
        ::check::that(ok, "version string", __FILE__, __LINE__);
        // All cases share one check text, so the key is printed to tell which one failed.
        if (!ok) std::printf("  key %ls\n", c.key);
    }
    CHECK(winversion::readVersionString(program, L"NoSuchKey").empty());

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::string block(size, '\0');
    GetFileVersionInfoW(program.c_str(), 0, size, block.data());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query gives a pointer into block, not a copy, so block must live as long as fixed
    // is used.
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
    if (fixed) {
        CHECK_EQ(fixed->dwFileVersionMS, DWORD((1 << 16) | 0));
        CHECK_EQ(fixed->dwFileVersionLS, DWORD((9 << 16) | 12));
        CHECK_EQ(fixed->dwProductVersionLS, DWORD((9 << 16) | 12));
    }

    // A block with only the Unicode table is read through the second lookup.
    const std::wstring other = Beside(L"version_unicode_only.dll");
    CHECK(winversion::readVersionString(other, L"ProductVersion") == L"2.0.0+1");
    CHECK(winversion::readVersionString(other, L"CompanyName") == L"Unicode Table Co");
    // A missing file reads as empty, the same as a missing key.
    CHECK(winversion::readVersionString(Beside(L"no_such_file.exe"), L"ProductVersion").empty());
}

}  // namespace

int wmain() {
    // The empty wide literal joins the macro's literal, which makes the whole name wide.
    const std::wstring program = Beside(L"" AMB_RUNNER_EXE);
    // Mapped for its resources only: none of the program's code runs and its imports aren't
    // loaded.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);
    if (module) iconAndManifest(module);
    versionBlock(program);
    return check::finish();
}
