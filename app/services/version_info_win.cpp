// The version block of the Windows host, read from the running program (the
// app library itself has none). On other systems this file is empty.
#ifdef _WIN32

#include "services/version_info.h"
#include "services/win_version_block.h"

// Company and product name the per-user data folder: a value the block lacks
// keeps the fallback's, never "".
VersionInfo versionInfoFromResource(const VersionInfo& fallback) {
    const std::wstring program = winversion::programPath();
    auto read = [&](const wchar_t* key, const QString& otherwise) {
        const QString value = QString::fromStdWString(winversion::readVersionString(program, key));
        return value.isEmpty() ? otherwise : value;
    };
    VersionInfo info;
    info.companyName = read(L"CompanyName", fallback.companyName);
    info.productName = read(L"ProductName", fallback.productName);
    info.productVersion = read(L"ProductVersion", fallback.productVersion);
    return info;
}

#endif
