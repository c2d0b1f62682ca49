// The local store over a folder and the storage-access store over its channel.
#include "backup_fixture.h"
#include "services/reminder_service.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Neither a missing root nor a missing subfolder is an error, so a new backup folder can be listed
// before anything has been written to it.
TEST(LocalBackupStore, ListsNothingForMissingFolders) {
    QTemporaryDir dir;
    LocalBackupStore missing(dir.path() + "/nope");
    EXPECT_TRUE(QCoro::waitFor(missing.list("")).empty());
    LocalBackupStore store(dir.path());
    EXPECT_TRUE(QCoro::waitFor(store.list("media/photos")).empty());
}

TEST(LocalBackupStore, WritesReplaceInPlaceAndLeaveNoTemporaries) {
    QTemporaryDir dir;
    LocalBackupStore store(dir.path());
    QCoro::waitFor(store.writeBytes("a_12345678.omni", "old"));
    QCoro::waitFor(store.writeBytes("a_12345678.omni", "new content"));
    EXPECT_EQ(readFile(dir.path() + "/a_12345678.omni"), "new content");
    // Bytes go through a temporary with the ending .tmp and files through one with .part; both
    // must be gone after a successful write.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/a_12345678.omni.tmp"));

    const QString src = dir.path() + "/src.jpg";
    writeFile(src, "pixels");
    QCoro::waitFor(store.writeFile("media/photos/a.jpg", src));
    EXPECT_EQ(readFile(dir.path() + "/media/photos/a.jpg"), "pixels");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/media/photos/a.jpg.part"));

    // The replacement keeps the target's place: a reader holding the old file
    // still reads it whole (one rename, no deletion first).
    QFile held(dir.path() + "/media/photos/a.jpg");
    // Opened before the replacement. Had the store truncated the target and written into it, this
    // handle would read the new text.
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    writeFile(src, "other pixels");
    QCoro::waitFor(store.writeFile("media/photos/a.jpg", src));
    EXPECT_EQ(held.readAll(), "pixels");
    EXPECT_EQ(readFile(dir.path() + "/media/photos/a.jpg"), "other pixels");

    const auto entries = QCoro::waitFor(store.list("media/photos"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.jpg");
    EXPECT_FALSE(entries[0].isDir);
    // The length of "other pixels", so the listing shows the replaced file and not the 6 bytes of
    // the first.
    EXPECT_EQ(entries[0].size, 12);
    // The distance is taken without its sign, as the file system's clock may round to either side;
    // ten seconds leave room for a slow machine.
    EXPECT_LE(std::llabs(entries[0].modified.msecsTo(QDateTime::currentDateTime())), 10000);
    const auto media = QCoro::waitFor(store.list("media"));
    ASSERT_EQ(media.size(), 1u);
    EXPECT_TRUE(media[0].isDir);
}

TEST(LocalBackupStore, MissingFilesAnswerFalseAndNothing) {
    QTemporaryDir dir;
    LocalBackupStore store(dir.path());
    const QString dest = dir.path() + "/out.bin";
    EXPECT_FALSE(QCoro::waitFor(store.copyTo("media/photos/none.jpg", dest)));
    // A failed copy must not leave an empty target behind that could pass for a restored file.
    EXPECT_FALSE(QFileInfo::exists(dest));
    bool ran = false;
    // With no file there is nothing to call the function with: it does not run, and the empty
    // optional tells this apart from a result it might return.
    const auto r = QCoro::waitFor(store.withFile("x.omni", [&ran](const QString&) {
        ran = true;
        return 1;
    }));
    EXPECT_FALSE(r.has_value());
    EXPECT_FALSE(ran);
    // Deleting what is not there counts as done, so a caller need not check first.
    EXPECT_FALSE(bf::fails(store.deleteFile("x.omni")));

    writeFile(dir.path() + "/x.omni", "abc");
    // Longer than the new content, so a copy that wrote over the start without truncating would
    // leave a tail and fail the comparison.
    writeFile(dest, "longer old content");
    EXPECT_TRUE(QCoro::waitFor(store.copyTo("x.omni", dest)));
    EXPECT_EQ(readFile(dest), "abc");
    const auto size = QCoro::waitFor(store.withFile("x.omni", [](const QString& f) { return QFileInfo(f).size(); }));
    EXPECT_EQ(size, 3);
    QCoro::waitFor(store.deleteFile("x.omni"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x.omni"));
}

TEST(LocalBackupStore, FailuresReachTheCaller) {
    QTemporaryDir dir;
    // The file takes the name of the folder the store has to create, so the first write below
    // cannot succeed.
    writeFile(dir.path() + "/media", "a file where a folder should be");
    LocalBackupStore store(dir.path());
    const QString src = dir.path() + "/s";
    writeFile(src, "x");
    EXPECT_TRUE(bf::fails(store.writeFile("media/photos/a.jpg", src)));
    // A missing source is an error for writing, unlike for copyTo, where a missing file in the
    // store answers false. No empty target may remain.
    EXPECT_TRUE(bf::fails(store.writeFile("b.jpg", dir.path() + "/no-such-source")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/b.jpg"));
}

#ifndef _WIN32  // symbolic links as Unix makes them
TEST(LocalBackupStore, NothingIsListedOrDeletedThroughALink) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/b", outside = dir.path() + "/elsewhere";
    writeFile(outside + "/precious.jpg", "theirs");
    writeFile(root + "/media/videos/own.mp4", "ours");
    ASSERT_TRUE(QFile::link(outside, root + "/media/photos"));
    ASSERT_TRUE(QFile::link(outside + "/precious.jpg", root + "/media/videos/link.mp4"));
    LocalBackupStore store(root);

    // A linked folder fails where a missing one gives an empty list, so a caller can tell "nothing
    // there" from "not ours to look into".
    EXPECT_TRUE(bf::fails(store.list("media/photos"))) << "a linked folder is not listed";
    std::map<QString, bool> isFile;
    // The link still appears in the listing but not as a regular file, which lets a caller leave
    // it alone.
    for (const StoreEntry& e : QCoro::waitFor(store.list("media/videos"))) isFile[e.name] = e.isFile && !e.isDir;
    EXPECT_EQ(isFile, (std::map<QString, bool>{{"link.mp4", false}, {"own.mp4", true}})) << "the link itself, not followed";

    struct Case {
        const char* path;
        bool deleted;
    };
    const Case cases[] = {
        {"media/photos/precious.jpg", false},  // through a linked folder
        {"media/videos/link.mp4", false},      // a link inside a real folder
        {"media/videos/own.mp4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A refused deletion is reported as a failure and not passed over, so the caller does not
        // count the file as gone.
        EXPECT_EQ(bf::fails(store.deleteFile(c.path)), !c.deleted);
        const QFileInfo after(root + "/" + c.path);
        // exists() follows links and would be false for one whose target is gone; isSymLink()
        // covers that case.
        EXPECT_EQ(after.exists() || after.isSymLink(), !c.deleted);
    }
    EXPECT_EQ(readFile(outside + "/precious.jpg"), "theirs");
}
#endif

TEST(BackupStoreFamily, ForFolderChoosesByUri) {
    EXPECT_NE(dynamic_cast<SafBackupStore*>(BackupStore::forFolder("content://com.x/tree/1").get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalBackupStore*>(BackupStore::forFolder("C:\\Users\\a\\B").get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalBackupStore*>(BackupStore::forFolder("").get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalBackupStore*>(BackupStore::forFolder("/home/a/content://x").get()), nullptr);
}

TEST(SafBackupStore, UnansweredChannelFailsAndDesktopAnswersHold) {
    EXPECT_EQ(SafChannel::name(), QString::fromLatin1(kApplicationId) + "/saf");
    // No handler is set here. Listing and writing then fail, while the helpers below have harmless
    // answers: no access, a quiet reset, and the address itself as the display name.
    SafBackupStore store("content://x/tree/1");
    EXPECT_TRUE(bf::fails(store.list("")));
    EXPECT_TRUE(bf::fails(store.writeBytes("a.omni", "x")));
    EXPECT_FALSE(QCoro::waitFor(SafService::hasAccess("content://x/tree/1")));
    EXPECT_FALSE(bf::fails(SafService::resetCache("content://x/tree/1")));
    EXPECT_EQ(QCoro::waitFor(SafService::displayName("content://x/tree/1")), "content://x/tree/1");
    EXPECT_EQ(QCoro::waitFor(SafService::displayName("/plain/folder")), "/plain/folder");
    EXPECT_TRUE(SafService::isSafUri("content://a"));
    // The scheme is compared with its case, so a capital C makes it an ordinary path.
    EXPECT_FALSE(SafService::isSafUri("Content://a"));
}

TEST(SafBackupStore, WireFormat) {
    std::vector<std::pair<QString, QVariantMap>> calls;
    // Stands in for the platform side and records each call. It holds a reference to a local
    // vector, which is why it is cleared at the end of the test.
    SafChannel::setHandler([&calls](const QString& method, const QVariantMap& args) -> QVariant {
        calls.emplace_back(method, args);
        if (method == "list")
            return QVariantList{QVariantMap{{"name", "a.omni"}, {"isDir", false}},
                                QVariantMap{{"name", "media"}, {"isDir", true}, {"size", 12.9}, {"modified", 86400000.0}}};
        if (method == "read") {
            // For "read" the other side puts the bytes into the file named by "dest" and answers
            // true; the content does not travel in the reply.
            writeFile(args.value("dest").toString(), "zip bytes");
            return true;
        }
        if (method == "displayName") return QStringLiteral("Backups");
        return {};
    });
    SafBackupStore store("content://x/tree/1");
    const auto entries = QCoro::waitFor(store.list("media"));
    ASSERT_EQ(entries.size(), 2u);
    // The first entry came without size and time, which become 0 and the epoch instead of an
    // error. The second came with doubles, and 12.9 is cut to 12, not rounded.
    EXPECT_EQ(entries[0].size, 0);
    EXPECT_EQ(entries[0].modified.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(entries[1].size, 12);
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_EQ(entries[1].modified.toMSecsSinceEpoch(), 86400000);
    EXPECT_EQ(calls.back().second.value("uri"), "content://x/tree/1");
    EXPECT_EQ(calls.back().second.value("path"), "media");

    QString seenTemp;
    const auto got = QCoro::waitFor(store.withFile("a.omni", [&seenTemp](const QString& f) {
        seenTemp = f;
        return readFile(f);
    }));
    EXPECT_EQ(got, QByteArray("zip bytes"));
    EXPECT_TRUE(seenTemp.startsWith(SafBackupStore::_tempDir()));
    // The path was valid while the function ran and not after, so a caller must return what it
    // needs, as this one returns the bytes.
    EXPECT_FALSE(QFileInfo::exists(seenTemp)) << "the temporary copy is gone";

    QCoro::waitFor(store.writeBytes("b.omni", "payload"));
    EXPECT_EQ(calls.back().first, "write");
    // The payload went through a file passed as "src", which the store deletes once the call is
    // answered. The handler has to read it before it returns.
    EXPECT_FALSE(QFileInfo::exists(calls.back().second.value("src").toString()));
    EXPECT_EQ(QCoro::waitFor(SafService::displayName("content://x/tree/1")), "Backups");
    SafChannel::setHandler({});
}

}  // namespace
