#include "entry_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {
constexpr size_t kMaxWideLength = 0x7fff;
}

std::string WideToUtf8(const wchar_t* wide) {
    if (!wide) return {};
    size_t length = wcsnlen(wide, kMaxWideLength);
    // A cut through a surrogate pair would leave half a character, which the
    // strict conversion below rejects: drop the orphaned half instead.
    if (length == kMaxWideLength && wide[length] != L'\0' && IS_HIGH_SURROGATE(wide[length - 1]) &&
        IS_LOW_SURROGATE(wide[length]))
        --length;
    const int wideLength = static_cast<int>(length);
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8;
    if (size == 0 || static_cast<size_t>(size) > utf8.max_size()) return {};
    utf8.resize(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, utf8.data(), size, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

std::vector<std::string> CollectEntryArguments() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));  // [0] is the program path
    LocalFree(argv);
    return arguments;
}
