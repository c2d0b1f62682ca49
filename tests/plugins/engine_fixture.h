// A real engine for plug-in tests: a scratch project folder with an asset
// folder, an ICU data file and the empty entry library, and the app's
// facility lookup pointed at the engine, as the app's start-up does.
#pragma once

#include "ambrelith/binding.h"
#include "ambrelith/engine.h"
#include "services/platform_plugins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" void RegisterNativePlugins(AmbEngineRef engine);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("data/assets"));
        QFile icu(dir_.filePath("data/icudtl.dat"));
        ASSERT_TRUE(icu.open(QIODevice::WriteOnly));
        icu.close();
        assets_ = dir_.filePath("data/assets").toStdString();
        icuPath_ = dir_.filePath("data/icudtl.dat").toStdString();
        AmbEngineProperties props{};
        props.assets_path = assets_.c_str();
        props.icu_data_path = icuPath_.c_str();
        props.aot_library_path = AMB_TEST_ENTRY_LIBRARY;
        engine_ = AmbEngineCreate(&props);
        ASSERT_NE(engine_, nullptr);
        PlatformPlugins::setLookup([](const char* name) { return amb::Binding::ensureInitialized().facility(name); });
    }
    void TearDown() override {
        PlatformPlugins::setLookup(nullptr);
        if (engine_) AmbEngineDestroy(engine_);  // deletes every registered facility
    }

    // Registers a facility object of the test's own under a plug-in's name.
    template <class Interface>
    void registerDouble(Interface* facility) {
        AmbPluginRegistrarSetFacility(AmbEngineGetPluginRegistrar(engine_, Interface::kPluginName), facility,
                                      [](void* p) { delete static_cast<Interface*>(p); });
    }

    QTemporaryDir dir_;
    std::string assets_, icuPath_;
    AmbEngineRef engine_ = nullptr;
};
