// The URL-opening plug-in as tests see it: records the files it is asked to
// open and answers as told. While one exists, the platform plug-in lookup
// hands it out.
#pragma once

#include "services/platform_plugins.h"

#include <QByteArray>
#include <QStringList>

namespace testsupport {

class UrlLauncherDouble : public amb::plugins::UrlLauncher {
public:
    UrlLauncherDouble() {
        current() = this;
        PlatformPlugins::setLookup([](const char* name) -> void* {
            return current() && QByteArray(name) == amb::plugins::UrlLauncher::kPluginName ? current() : nullptr;
        });
    }
    ~UrlLauncherDouble() override {
        PlatformPlugins::setLookup(nullptr);
        current() = nullptr;
    }
    UrlLauncherDouble(const UrlLauncherDouble&) = delete;
    UrlLauncherDouble& operator=(const UrlLauncherDouble&) = delete;

    bool openFile(const QString& path) override {
        opened << path;
        return answer;
    }
    bool openUrl(const QString&) override { return false; }
    // From now on the plug-in is missing.
    void unplug() { current() = nullptr; }

    QStringList opened;
    bool answer = true;

private:
    static UrlLauncherDouble*& current() {
        static UrlLauncherDouble* d = nullptr;
        return d;
    }
};

}  // namespace testsupport
