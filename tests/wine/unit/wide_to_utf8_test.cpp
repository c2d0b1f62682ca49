// WideToUtf8 and CollectEntryArguments. Run as
//   wide_to_utf8_test.exe "two words" "é日本"
#include "check.h"
#include "entry_arguments.h"

#include <string>

namespace {

void conversions() {
    struct Case {
        const char* what;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"ascii", L"plain", "plain"},
        {"latin", L"h\u00e9llo", "h\xc3\xa9llo"},
        {"cjk", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"surrogate pair", std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00), "a\xf0\x9f\x98\x80"},
        {"unpaired high surrogate", std::wstring(L"ab") + wchar_t(0xD83D) + L"c", ""},
        {"unpaired low surrogate", std::wstring(L"ab") + wchar_t(0xDE00), ""},
    };
    for (const auto& c : cases) {
        const bool ok = WideToUtf8(c.wide.c_str()) == c.utf8;
        ::check::that(ok, c.what, __FILE__, __LINE__);
    }
    CHECK_EQ(WideToUtf8(nullptr), std::string());
}

void theCutAt32767Units() {
    const size_t limit = 32767;
    CHECK_EQ(WideToUtf8(std::wstring(limit, L'a').c_str()), std::string(limit, 'a'));
    CHECK_EQ(WideToUtf8(std::wstring(40000, L'a').c_str()), std::string(limit, 'a'));
    // Units, not characters: 'é' is one unit and two bytes.
    CHECK_EQ(WideToUtf8(std::wstring(limit + 1, L'\u00e9').c_str()).size(), limit * 2);

    // A pair split by the cut loses its first half, not the whole text.
    std::wstring split(limit - 1, L'a');
    split += wchar_t(0xD83D);
    split += wchar_t(0xDE00);
    CHECK_EQ(WideToUtf8(split.c_str()), std::string(limit - 1, 'a'));
    // A pair that ends right at the limit stays whole.
    std::wstring fits(limit - 2, L'a');
    fits += wchar_t(0xD83D);
    fits += wchar_t(0xDE00);
    fits += L"tail";
    CHECK_EQ(WideToUtf8(fits.c_str()), std::string(limit - 2, 'a') + "\xf0\x9f\x98\x80");
}

void theArgumentsAfterTheProgramPath() {
    const auto args = CollectEntryArguments();
    CHECK_EQ(args.size(), size_t(2));
    if (args.size() == 2) {
        CHECK_EQ(args[0], std::string("two words"));
        CHECK_EQ(args[1], std::string("\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac"));
    }
}

}  // namespace

int wmain() {
    conversions();
    theCutAt32767Units();
    theArgumentsAfterTheProgramPath();
    return check::finish();
}
