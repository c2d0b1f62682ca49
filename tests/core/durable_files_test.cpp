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
#include <thread>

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
