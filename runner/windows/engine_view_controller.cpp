/*
 * Turns an EngineProject into an engine with a view. The constructor reports failure only by
 * leaving the controller null, which the accessors then answer as null.
 */
#include "engine_view_controller.h"

#include <vector>

EngineViewController::EngineViewController(int width, int height, const EngineProject& project) {
    std::vector<const char*> argv;
    // Borrowed pointers into the project's strings; both the project and argv outlive the create
    // call.
    for (const auto& argument : project.entrypointArguments) argv.push_back(argument.c_str());

    AmbEngineProperties properties{};
    properties.assets_path = project.assetsPath.c_str();
    properties.icu_data_path = project.icuDataPath.c_str();
    properties.aot_library_path = project.codeLibraryPath.c_str();
    properties.entrypoint = project.entrypoint.c_str();
    properties.entrypoint_argc = static_cast<int>(argv.size());
    properties.entrypoint_argv = argv.empty() ? nullptr : argv.data();
    for (int i = 0; i < 3; ++i) properties.preferences[i] = project.preferences[i];

    AmbEngineRef engine = AmbEngineCreate(&properties);
    if (!engine) return;
    controller_ = AmbViewControllerCreate(width, height, engine);
    if (!controller_) AmbEngineDestroy(engine);  // no controller took it over
}

EngineViewController::~EngineViewController() {
    // Destroys the controller alone, as the engine passed to it on creation.
    if (controller_) AmbViewControllerDestroy(controller_);
}

HWND EngineViewController::viewWindow() const {
    AmbViewRef v = view();
    return v ? static_cast<HWND>(AmbViewGetNativeWindow(v)) : nullptr;
}
