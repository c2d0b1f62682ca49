// What the runner hands the engine: the three paths under "data", the entry
// point and its arguments, and the engine preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring codeLibraryPath;
    std::string entrypoint;  // "" = the app's default entry point
    std::vector<std::string> entrypointArguments;  // UTF-8
    int32_t preferences[3] = {0, 0, 0};             // engine defaults

    // The project of a data folder ("...\data").
    static EngineProject FromDataFolder(const std::wstring& dataFolder);
};

// The folder of the running program, without a trailing separator.
std::wstring ProgramFolder();
