// The version block of the Windows host, read from the running program. On
// other systems this file is empty (version_info.cpp reads the Linux host's).
#ifdef _WIN32

#include "services/version_info.h"
#include "services/win_version_block.h"

// Company and product name the per-user data folder, so a value that is
// missing stays "" here and the caller falls back to the built-in one.
VersionInfo windowsHostVersionInfo() {
    const std::wstring program = winversion::programPath();
    auto read = [&](const wchar_t* key) {
        return QString::fromStdWString(winversion::readVersionString(program, key));
    };
    VersionInfo info;
    info.companyName = read(L"CompanyName");
    info.productName = read(L"ProductName");
    info.productVersion = read(L"ProductVersion");
    return info;
}

#endif
