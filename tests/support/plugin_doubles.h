// Plug-in facilities for tests: a URL launcher that records what it was
// handed, and routes that answer the app's plug-in lookup by name (a name
// without a route goes to the fallback, e.g. a real engine's lookup).
#pragma once

#include "services/platform_plugins.h"

#include <QStringList>

#include <map>
#include <string>

namespace testsupport {

class UrlLauncherDouble final : public amb::plugins::UrlLauncher {
public:
    bool openFile(const QString& path) override {
        opened << path;
        return answer;
    }
    bool openUrl(const QString&) override { return false; }
    QStringList opened;
    bool answer = true;
};

class PluginRoutes {
public:
    explicit PluginRoutes(PlatformPlugins::Lookup fallback = nullptr) {
        state().fallback = fallback;
        state().routes.clear();
        PlatformPlugins::setLookup([](const char* name) -> void* {
            auto it = state().routes.find(name);
            if (it != state().routes.end()) return it->second;
            return state().fallback ? state().fallback(name) : nullptr;
        });
    }
    ~PluginRoutes() {
        PlatformPlugins::setLookup(nullptr);
        state() = {};
    }
    PluginRoutes(const PluginRoutes&) = delete;
    PluginRoutes& operator=(const PluginRoutes&) = delete;

    template <class F>
    void route(F* facility) {
        state().routes[F::kPluginName] = facility;
    }
    // The name answers nothing (no fallback either): the facility is missing.
    void drop(const char* name) { state().routes[name] = nullptr; }

private:
    struct State {
        std::map<std::string, void*> routes;
        PlatformPlugins::Lookup fallback = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace testsupport
