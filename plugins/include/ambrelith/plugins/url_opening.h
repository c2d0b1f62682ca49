// URL opening facility ("ambrelith/url_opening"): hands a file or a URL to the
// system's default application. Answers whether the system took it.
#pragma once

#include <QString>

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

class UrlLauncher {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_URL_OPENING;
    virtual ~UrlLauncher() = default;
    // A local path, always taken as a file (never parsed as a URL).
    virtual bool openFile(const QString& path) = 0;
    virtual bool openUrl(const QString& url) = 0;
};

}  // namespace amb::plugins
