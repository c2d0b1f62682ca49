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

// The engine with the native plug-ins registered, for tests that route some
// names elsewhere and leave the rest to it (lookup()).
class ScratchEngine {
public:
    ScratchEngine() {
        if (!dir_.isValid() || !QDir(dir_.path()).mkpath("data/assets")) return;
        QFile icu(dir_.filePath("data/icudtl.dat"));
        if (!icu.open(QIODevice::WriteOnly)) return;
        icu.close();
        assets_ = dir_.filePath("data/assets").toStdString();
        icuPath_ = dir_.filePath("data/icudtl.dat").toStdString();
        AmbEngineProperties props{};
        props.assets_path = assets_.c_str();
        props.icu_data_path = icuPath_.c_str();
        props.aot_library_path = AMB_TEST_ENTRY_LIBRARY;
        engine_ = AmbEngineCreate(&props);
    }
    ~ScratchEngine() {
        if (engine_) AmbEngineDestroy(engine_);  // deletes every registered facility
    }
    ScratchEngine(const ScratchEngine&) = delete;
    ScratchEngine& operator=(const ScratchEngine&) = delete;

    AmbEngineRef engine() const { return engine_; }
    const QTemporaryDir& dir() const { return dir_; }
    static void* lookup(const char* name) { return amb::Binding::ensureInitialized().facility(name); }

private:
    QTemporaryDir dir_;
    std::string assets_, icuPath_;
    AmbEngineRef engine_ = nullptr;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NE(engine_, nullptr);
        PlatformPlugins::setLookup(&ScratchEngine::lookup);
    }
    void TearDown() override { PlatformPlugins::setLookup(nullptr); }

    // Registers a facility object of the test's own under a plug-in's name.
    template <class Interface>
    void registerDouble(Interface* facility) {
        AmbPluginRegistrarSetFacility(AmbEngineGetPluginRegistrar(engine_, Interface::kPluginName), facility,
                                      [](void* p) { delete static_cast<Interface*>(p); });
    }

    ScratchEngine scratch_;
    const QTemporaryDir& dir_ = scratch_.dir();
    AmbEngineRef engine_ = scratch_.engine();
};
