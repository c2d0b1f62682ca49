// Owns the engine's view controller, and with it the engine and its view.
#pragma once

#include "ambrelith/engine.h"
#include "engine_project.h"

#include <windows.h>

class EngineViewController {
public:
    // Creates the engine from the project, then its view of that size in
    // physical pixels. Either may fail: engine() or view() is then null.
    EngineViewController(int width, int height, const EngineProject& project);
    ~EngineViewController();
    EngineViewController(const EngineViewController&) = delete;
    EngineViewController& operator=(const EngineViewController&) = delete;

    AmbEngineRef engine() const { return controller_ ? AmbViewControllerGetEngine(controller_) : nullptr; }
    AmbViewRef view() const { return controller_ ? AmbViewControllerGetView(controller_) : nullptr; }
    HWND viewWindow() const;
    AmbViewControllerRef handle() const { return controller_; }

private:
    AmbViewControllerRef controller_ = nullptr;
};
