/*
 * Finds the company name, product name and version once per process, taking them from the host
 * program where it carries them and otherwise from values compiled in.
 */
#include "services/version_info.h"

#include "version_values.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <cstring>
#endif

namespace {

VersionInfo builtIn() {
    return {QStringLiteral(AMB_VERSION_COMPANY_NAME), QStringLiteral(AMB_VERSION_PRODUCT_NAME),
            QStringLiteral(AMB_VERSION_PRODUCT_VERSION)};
}

#ifndef _WIN32
// The Linux host exports its block as key/value pairs ending in two nulls.
VersionInfo fromHost() {
    VersionInfo info = builtIn();
    // Searches the symbols visible to the whole process, so the host must export the block
    // dynamically to be found.
    auto block = static_cast<const char* const*>(dlsym(RTLD_DEFAULT, "amb_runner_version_block"));
    if (!block) return info;
    // One pair per step: {"ProductName", "X", null, null} is read at i = 0 and ends the loop at i
    // = 2. A key without a value ends it too.
    for (int i = 0; block[i] && block[i + 1]; i += 2) {
        const QString value = QString::fromUtf8(block[i + 1]);
        if (!std::strcmp(block[i], "CompanyName")) info.companyName = value;
        if (!std::strcmp(block[i], "ProductName")) info.productName = value;
        if (!std::strcmp(block[i], "ProductVersion")) info.productVersion = value;
    }
    return info;
}
#endif

}  // namespace

#ifdef _WIN32
VersionInfo versionInfoFromResource(const VersionInfo& fallback);  // version_info_win.cpp
namespace {
VersionInfo fromHost() { return versionInfoFromResource(builtIn()); }
}  // namespace
#endif

const VersionInfo& VersionInfo::current() {
    static const VersionInfo info = fromHost();
    return info;
}
