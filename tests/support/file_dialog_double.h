// A test double of the file-dialog plug-in: installed as the app's plug-in
// lookup, it answers openFile with the next queued answer (nothing once the
// queue is empty: a cancelled dialog) and records the kinds asked for.
#pragma once

#include "services/platform_plugins.h"

#include <QFileInfo>

#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace testsupport {

class FileDialogDouble final : public amb::plugins::FileSelector {
public:
    FileDialogDouble() {
        current() = this;
        PlatformPlugins::setLookup([](const char* name) -> void* {
            return std::strcmp(name, amb::plugins::FileSelector::kPluginName) == 0 ? current() : nullptr;
        });
    }
    ~FileDialogDouble() override {
        PlatformPlugins::setLookup(nullptr);
        current() = nullptr;
    }
    FileDialogDouble(const FileDialogDouble&) = delete;
    FileDialogDouble& operator=(const FileDialogDouble&) = delete;

    // The next dialog picks path (its name and extension as the real one gives them).
    void pickNext(const QString& path) {
        const QFileInfo info(path);
        answers.push_back(amb::plugins::PickedFile{info.absoluteFilePath(), info.fileName(), info.suffix()});
    }
    void cancelNext() { answers.push_back(std::nullopt); }

    std::optional<amb::plugins::PickedFile> openFile(amb::plugins::FileKind kind) override {
        kinds.push_back(kind);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> pickFolder() override { return std::nullopt; }

    std::deque<std::optional<amb::plugins::PickedFile>> answers;
    std::vector<amb::plugins::FileKind> kinds;

private:
    static FileDialogDouble*& current() {
        static FileDialogDouble* d = nullptr;
        return d;
    }
};

}  // namespace testsupport
