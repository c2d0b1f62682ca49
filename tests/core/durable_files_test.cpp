// Durable writes and the rename that puts a file in place: on Windows the
// flush and the write-through move of the wide API, on Linux fsync and
// rename(2). The Windows build runs this program under wine.
#include <gtest/gtest.h>

#include "services/durable_files.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(DurableFiles, WriteLeavesExactlyTheBytesAndNothingBeside) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("proyecto é日本.json");
    const QString path = dir.filePath(name);
    durable::write(path, "first, and longer than the second");
    durable::write(path, "second");
    EXPECT_EQ(readFile(path), QByteArray("second"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{name});
    EXPECT_ANY_THROW(durable::write(dir.filePath("no/such/folder/f.json"), "x"));
    EXPECT_ANY_THROW(durable::write(dir.path(), "a folder is no file"));
}

TEST(DurableFiles, ReplaceTable) {
    struct Case {
        const char* label;
        bool sourceExists;
        const char* targetKind;  // "none", "file", "folder"
        bool replaced;
    };
    const Case cases[] = {
        {"over an existing file", true, "file", true},
        {"into a free name", true, "none", true},
        {"a missing source", false, "file", false},
        {"over a folder that holds a file", true, "folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        // Qt's forward slashes, as the storage service passes them.
        const QString source = dir.path() + QStringLiteral("/índice.json.tmp");
        const QString target = dir.path() + QStringLiteral("/índice.json");
        if (c.sourceExists) durable::write(source, "new");
        if (QByteArray(c.targetKind) == "file") writeFile(target, "old");
        if (QByteArray(c.targetKind) == "folder") writeFile(target + "/inside.txt", "kept");

        EXPECT_EQ(durable::replace(source, target), c.replaced);
        durable::syncFolderOf(target);
        if (c.replaced) {
            EXPECT_EQ(readFile(target), QByteArray("new"));
            EXPECT_FALSE(QFileInfo::exists(source));
        } else if (QByteArray(c.targetKind) == "file") {
            EXPECT_EQ(readFile(target), QByteArray("old"));
        } else if (QByteArray(c.targetKind) == "folder") {
            EXPECT_EQ(readFile(target + "/inside.txt"), QByteArray("kept"));
            EXPECT_EQ(readFile(source), QByteArray("new"));
        }
    }
}

// On Windows an open reader blocks the move until it lets go; the save
// must not fail meanwhile.
TEST(DurableFiles, ReplaceWaitsForAReaderThatHoldsTheTarget) {
    QTemporaryDir dir;
    const QString source = dir.filePath("f.json.tmp"), target = dir.filePath("f.json");
    durable::write(target, "old");
    durable::write(source, "new");
    QFile held(target);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        held.close();
    });
    EXPECT_TRUE(durable::replace(source, target));
    reader.join();
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

// A read while a replace puts the file in place. On Windows the file can
// refuse to open for a moment, or be gone while the last resort of a replace
// has moved it aside: the read waits for it, within a bound.
TEST(DurableFiles, AReadDuringAReplaceGetsTheOldOrTheNewFile) {
    enum class State { atRest, missing, folder, heldForAMove, movedAside, heldTooLong };
    struct Case {
        const char* label;
        State state;
        bool windowsOnly;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"a file at rest", State::atRest, false, QByteArray("old")},
        {"no file and no replace", State::missing, false, std::nullopt},
        {"a folder in its place", State::folder, false, std::nullopt},
        {"held by a replace for its move", State::heldForAMove, true, QByteArray("old")},
        {"moved aside by a replace's last resort", State::movedAside, true, QByteArray("new")},
        {"refused for longer than a reader waits", State::heldTooLong, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
#ifndef _WIN32
        if (c.windowsOnly) continue;  // rename(2) never stands in a reader's way
#endif
        QTemporaryDir dir;
        const QString target = dir.filePath("índice.json");
        if (c.state != State::missing && c.state != State::folder) durable::write(target, "old");
        if (c.state == State::folder) ASSERT_TRUE(QDir().mkdir(target));
        std::thread replace;
#ifdef _WIN32
        const std::wstring name = QDir::toNativeSeparators(target).toStdWString();
        if (c.state == State::heldForAMove || c.state == State::heldTooLong) {
            // What a move holds: delete access, shared with nobody.
            HANDLE held = CreateFileW(name.c_str(), DELETE | GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            const int ms = c.state == State::heldTooLong ? 2600 : 300;
            replace = std::thread([held, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                CloseHandle(held);
            });
        } else if (c.state == State::movedAside) {
            auto replacing = std::make_unique<durable::Replacing>(target);
            const std::wstring aside = name + L".old", tmp = name + L".tmp";
            ASSERT_TRUE(MoveFileW(name.c_str(), aside.c_str()));
            durable::write(target + ".tmp", "new");
            replace = std::thread([replacing = std::move(replacing), name, aside, tmp]() mutable {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                MoveFileW(tmp.c_str(), name.c_str());
                DeleteFileW(aside.c_str());
                replacing.reset();
            });
        }
#endif
        EXPECT_EQ(durable::read(target), c.expected);
        if (replace.joinable()) replace.join();
        // Whatever the reader met, the file is whole afterwards.
        if (c.state != State::missing && c.state != State::folder) EXPECT_TRUE(durable::read(target).has_value());
    }
}

// Archives are named after projects, in any script: libzip must find them.
TEST(DurableFiles, ZipFileNamesReachLibzipWhateverTheScript) {
    QTemporaryDir dir;
    for (const char* name : {"Casa.omni", "Viaje_日本_bbbbbbbb.omni", "Été à Noël.omni"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromUtf8(name));
        int code = 0;
        zip_t* za = zip_open(zipFileName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(za, nullptr) << code;
        zip_source_t* src = zip_source_buffer(za, "{}", 2, 0);
        ASSERT_GE(zip_file_add(za, "project.json", src, ZIP_FL_ENC_UTF_8), 0);
        ASSERT_EQ(zip_close(za), 0);
        EXPECT_TRUE(QFileInfo::exists(path)) << "written under another name";
        za = zip_open(zipFileName(path).constData(), ZIP_RDONLY, &code);
        ASSERT_NE(za, nullptr) << code;
        EXPECT_EQ(zip_get_num_entries(za, 0), 1);
        zip_discard(za);
    }
}

}  // namespace
