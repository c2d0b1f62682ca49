// Sharing facility ("ambrelith/sharing"). A desktop has no share sheet: the
// desktop library shows the file in its folder, or reports it cannot.
#pragma once

#include <QString>

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

enum class ShareOutcome { Shown, Unavailable };

class Share {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_SHARING;
    virtual ~Share() = default;
    virtual ShareOutcome shareFile(const QString& path, const QString& text) = 0;
};

}  // namespace amb::plugins
