// The host program's version block, read at run time. Company and product
// name the per-user data folder; the product version feeds the version line.
#pragma once

#include <QString>

struct VersionInfo {
    QString companyName;
    QString productName;
    QString productVersion;  // "1.0.9+12"

    QString version() const { return productVersion.section(QLatin1Char('+'), 0, 0); }
    QString buildNumber() const { return productVersion.section(QLatin1Char('+'), 1); }

    // From the running host; the built-in values when no host carries a block
    // (tests and tools run without one).
    static const VersionInfo& current();
};
