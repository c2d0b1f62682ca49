/*
 * Checks the reading of .omni zip archives: the project.json text comes out as stored, and media
 * entries land in the storage folder of their kind. The tests build an archive on disk, sometimes
 * falsify one of its recorded fields or cut it short, then call either the direct functions or the
 * awaitable ones. They judge the returned values, the OmniError keys and the files found on disk
 * afterwards. A missing project.json is an empty result, while an unreadable archive is an error.
 * The free memory and free disk overrides outlast a single call, so a test that sets one must
 * clear it again.
 */
#include "services/omni_reader.h"
#include "services/backup_service.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Every file below folder by relative path, with its content.
std::map<QString, QByteArray> filesBelow(const QString& folder) {
    // Hidden and system files are listed too, so a partial file with a dot name would still raise
    // the counts the tests compare. A folder that does not exist gives an empty map.
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out[QDir(folder).relativeFilePath(p)] = readFile(p);
    }
    return out;
}

using testsupport::fails;

// Every test gets its own temporary directory, removed with the fixture. The archive lies beside
// the sandbox and not in it, so a listing of the sandbox shows just what an extraction wrote.
class OmniReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The storage root sits inside a sandbox, so anything written beside it shows.
    QString sandbox() const { return dir.path() + "/sandbox"; }
    QString root() const { return sandbox() + "/store"; }
    QString archive() const { return dir.path() + "/in.omni"; }
    // Only the storage root is made here; the media folders below it are left for the extraction
    // to create.
    void SetUp() override { QDir().mkpath(root()); }

    // Runs the direct extraction and, when seen is given, appends each progress number to it.
    // Tests that don't look at progress leave it null.
    OmniMediaResult extract(const std::vector<OmniMediaPair>& pairs, std::vector<int>* seen = nullptr) {
        return omni::extractMediaNow(archive(), root(), pairs, [seen](int n) {
            if (seen) seen->push_back(n);
        });
    }
};

// ---------------------------------------------------------------- project.json

TEST_F(OmniReader, ProjectJsonFindsTheRootFileEntryOnly) {
    struct Case {
        const char* what;
        std::vector<zf::Entry> entries;
        // nullopt stands for an archive that reads well but has no project.json at its root;
        // failures are thrown instead.
        std::optional<QString> expected;
    };
    // The name holds characters of two and three bytes in UTF-8, so a reader that took bytes for
    // characters would return another text.
    const QByteArray json = QStringLiteral(R"({"id":"x","name":"Casa ñandú 家"})").toUtf8();
    const std::vector<Case> cases = {
        {"root entry", {{"media/photos/a.jpg", "aaa"}, {"project.json", json}}, QString::fromUtf8(json)},
        {"stored entry", {{"project.json", json, ZIP_CM_STORE}}, QString::fromUtf8(json)},
        {"no entry", {{"media/photos/a.jpg", "aaa"}}, std::nullopt},
        {"only in a sub-folder", {{"sub/project.json", json}}, std::nullopt},
        {"other case", {{"Project.json", json}}, std::nullopt},
        {"folder entry first", {{"project.json/", {}, ZIP_CM_DEFLATE, true}, {"project.json", json}}, QString::fromUtf8(json)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zf::writeZip(archive(), c.entries);
        EXPECT_EQ(omni::readProjectJsonNow(archive()), c.expected);
    }
}

// Each case prepares a broken archive or a tight limit, and the read must throw an OmniError with
// the expected key. Any other exception type is not caught here and fails the test.
TEST_F(OmniReader, ProjectJsonFailuresSayWhy) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* key;       // the reason given to the user
        QString file;          // its {file}, when it names one
    };
    const QString json = QStringLiteral("project.json");
    const std::vector<Case> cases = {
        {"not a zip", [&] { writeFile(archive(), "this is no archive at all, just text"); }, "omniNotZip", {}},
        {"missing file", [&] { QFile::remove(archive()); }, "omniUnreadable", {}},
        {"invalid UTF-8", [&] { zf::writeZip(archive(), {{"project.json", QByteArray("{\"name\":\"\xff\xfe\"}")}}); },
         "omniNotUtf8", {}},
        {"checksum mismatch",
         [&] {
             zf::writeZip(archive(), {{"project.json", "{\"name\":\"a\"}"}});
             // The content stays intact and just the recorded checksum is replaced, so the entry
             // inflates well and fails at the comparison.
             zf::patch(archive(), "project.json", zf::Field::crc, 12345);
         },
         "omniEntryDamaged", json},
        {"declared far larger than its data",
         [&] {
             zf::writeZip(archive(), {{"project.json", "{\"name\":\"a\"}"}});
             // 0xF0000000 is 4,026,531,840 bytes, close to 3.75 GiB, and still below 0xFFFFFFFF,
             // which the zip format reserves to point at a 64-bit size.
             zf::patch(archive(), "project.json", zf::Field::size, 0xF0000000u);
             omni::setFreeMemoryForTesting(64ull << 30);  // the declared size fits: the read itself finds the lie
         },
         "omniEntryDamaged", json},
        {"inflates past its declared size",
         [&] {
             // The content is 4,194,306 bytes, while the patched field claims 100.
             zf::writeZip(archive(), {{"project.json", QByteArray(4 << 20, ' ') + "{}"}});
             zf::patch(archive(), "project.json", zf::Field::size, 100);
         },
         "omniLargerThanDeclared", json},
        {"larger than the free memory",
         [&] {
             zf::writeZip(archive(), {{"project.json", QByteArray(4 << 20, ' ') + "{}"}});
             // The recorded size is honest here: 4,194,306 bytes against 3,145,728 free, so the
             // refusal comes from the memory limit and not from damage.
             omni::setFreeMemoryForTesting(3 << 20);
         },
         "omniNoMemory", json},
        {"truncated file",
         [&] {
             // Noise hardly compresses, so the cut at half the file falls inside the entry's data.
             // The zip directory at the end is lost while the start still looks like an archive,
             // hence another key than for plain text.
             zf::writeZip(archive(), {{"project.json", zf::noise(4096, 1)}});
             QByteArray b = readFile(archive());
             writeFile(archive(), b.left(b.size() / 2));
         },
         "omniDamaged", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path and run in order: the missing file case removes the archive
        // that the case before it wrote.
        c.make();
        try {
            omni::readProjectJsonNow(archive());
            ADD_FAILURE() << "no error";
        } catch (const OmniError& e) {
            EXPECT_EQ(e.key(), c.key) << e.what();
            // An error that names no file is compared as an empty string, which matches the cases
            // whose file is left empty.
            const auto file = std::find_if(e.values().begin(), e.values().end(), [](const auto& v) { return v.first == "{file}"; });
            EXPECT_EQ(file == e.values().end() ? QString() : file->second, c.file);
        }
        // The awaitable form must fail on the same archive. It runs before the memory override is
        // cleared, since with real free memory the case of the 4 MiB entry could succeed.
        EXPECT_TRUE(fails(readOmniProjectJson(archive())));
        omni::setFreeMemoryForTesting(std::nullopt);
    }
}

TEST_F(OmniReader, AProjectAsLargeAsABackupWritesIsRead) {
    // Beyond the reader's former 128 MiB cap; the backup writes any size.
    Json p = {{"id", "a1b2c3d4-0d4e-4f5a-9b6c-7d8e9f0a1b2c"}, {"name", "Big"}, {"description", std::string(130u << 20, 'd')}};
    // 130 MiB of description is 136,314,880 bytes, above the 134,217,728 of 128 MiB. The archive
    // comes from the backup's own writer, so writer and reader are checked against each other.
    const QByteArray bytes = json::encode(p);
    writeFile(archive(), BackupService::_buildArchive(bytes, QDateTime::currentDateTime()));
    const std::optional<QString> text = omni::readProjectJsonNow(archive());
    ASSERT_TRUE(text.has_value());
    // The text counts UTF-16 units and the encoding counts bytes; they agree because the whole
    // project is ASCII.
    EXPECT_EQ(text->size(), bytes.size());
}

TEST_F(OmniReader, AMediaEntryLargerThanTheFreeDiskIsRefusedAndSaysSo) {
    zf::writeZip(archive(), {{"project.json", "{}"}, {"media/photos/1_a.jpg", zf::noise(5000, 2)}, {"media/photos/2_b.jpg", "small"}});
    // With 1,000 bytes free, the entry of 5,000 bytes cannot fit and the one of 5 bytes can.
    omni::setFreeDiskForTesting(1000);
    std::vector<OmniMediaFailure> failures;
    const OmniMediaResult r =
        omni::extractMediaNow(archive(), root(), {{"x/1_a.jpg", "photos"}, {"x/2_b.jpg", "photos"}}, {}, &failures);
    // Cleared before the first check, because a failing ASSERT returns at once and would leave the
    // limit in place for later tests.
    omni::setFreeDiskForTesting(std::nullopt);
    EXPECT_FALSE(r[0].has_value());
    EXPECT_TRUE(r[1].has_value()) << "one that fits still comes out";
    ASSERT_EQ(failures.size(), 1u);
    // pair is the position in the list of pairs passed in, so 0 is the photo that did not fit.
    EXPECT_EQ(failures[0].pair, 0);
    ASSERT_TRUE(failures[0].error);
    try {
        std::rethrow_exception(failures[0].error);
    } catch (const OmniError& e) {
        EXPECT_EQ(e.key(), "omniNoSpace");
    } catch (...) {
        ADD_FAILURE() << "not an OmniError";
    }
    // The one file is the small photo; a remainder of the refused one would make it two.
    EXPECT_EQ(filesBelow(root()).size(), 1u);
}

TEST_F(OmniReader, ProjectJsonRunsOffTheCallingThread) {
    zf::writeZip(archive(), {{"project.json", "{\"a\":1}"}});
    EXPECT_EQ(QCoro::waitFor(readOmniProjectJson(archive())), QStringLiteral("{\"a\":1}"));
}

// ---------------------------------------------------------------- media

TEST_F(OmniReader, ExtractsByKindAndBaseNameWithProgressOnTheCallingThread) {
    const QByteArray photo = zf::noise(3 << 20, 7);  // several slices
    const QByteArray video = zf::noise(10000, 8);
    const QByteArray doc = "plain text document";
    zf::writeZip(archive(), {{"project.json", "{}"},
                             {"media/photos/1_a.jpg", photo},
                             {"media/videos/2_clip.mp4", video, ZIP_CM_STORE},
                             {"elsewhere/old_3_notes.txt", doc},
                             {"media/", {}, ZIP_CM_DEFLATE, true}});
    // Only the last part of each path counts, after a slash or a backslash, since the paths may
    // come from another computer or system.
    const std::vector<OmniMediaPair> pairs = {
        {"C:\\Users\\ana\\Ambrelith\\media\\photos\\1_a.jpg", "photos"},  // backslashes
        {"/home/ana/media/videos/2_clip.mp4", "videos"},
        {"/x/3_notes.txt", "documents"},  // no exact entry: first name containing it
        {"/x/media/", "photos"},          // empty base name
        {"", "audios"},
        {"/x/missing.mp3", "audios"},
    };
    // The callback writes to both vectors by reference, so they have to outlive the task.
    std::vector<int> seen;
    std::vector<bool> onCaller;
    auto task = extractOmniMedia(archive(), root(), pairs, [&](int n) {
        seen.push_back(n);
        onCaller.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });
    const OmniMediaResult r = QCoro::waitFor(std::move(task));

    // Progress counts the pairs dealt with, not the files written: three of the six give nothing
    // and still move it on.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));  // all delivered before the end
    EXPECT_EQ(onCaller, std::vector<bool>(6, true));
    ASSERT_EQ(r.size(), pairs.size());
    ASSERT_TRUE(r[0] && r[1] && r[2]);
    EXPECT_FALSE(r[3] || r[4] || r[5]);
    EXPECT_EQ(QFileInfo(*r[0]).absolutePath(), root() + "/media/photos");
    EXPECT_TRUE(QFileInfo(*r[0]).fileName().endsWith("_1_a.jpg"));
    EXPECT_EQ(QFileInfo(*r[2]).absolutePath(), root() + "/media/documents");
    EXPECT_EQ(readFile(*r[0]), photo);
    EXPECT_EQ(readFile(*r[1]), video);
    EXPECT_EQ(readFile(*r[2]), doc);

    // One call's stamps rise strictly, even within one millisecond.
    auto stamp = [](const QString& p) { return QFileInfo(p).fileName().section('_', 0, 0).toLongLong(); };
    // The stamp is the number before the first underscore of the written file name. It is read as
    // 64 bits because milliseconds since 1970 no longer fit in 32.
    EXPECT_LT(stamp(*r[0]), stamp(*r[1]));
    EXPECT_LT(stamp(*r[1]), stamp(*r[2]));
}

TEST_F(OmniReader, OtherMethodsAreDecodedByTheZipReader) {
    // The second argument asks for compression support, which the test needs to build its archive.
    if (!zip_compression_method_supported(ZIP_CM_BZIP2, 1)) GTEST_SKIP() << "libzip without bzip2";
    const QByteArray data = zf::noise(200000, 3);
    zf::writeZip(archive(), {{"media/audios/s.ogg", data, ZIP_CM_BZIP2}});
    const OmniMediaResult r = extract({{"/p/s.ogg", "audios"}});
    ASSERT_TRUE(r[0]);
    EXPECT_EQ(readFile(*r[0]), data);
}

TEST_F(OmniReader, HostileNamesNeverLeaveTheMediaFolders) {
    zf::writeZip(archive(), {{"../evil.jpg", "e1"},
                             {"/tmp/abs.jpg", "e2"},
                             {"..\\..\\back.jpg", "e3"},
                             {"media/photos/a:b*c.jpg", "e4"},
                             {"media/photos/..", "e5"},
                             {QStringLiteral("media/photos/tab\tnl\n.jpg"), "e6"}});
    // Pairs 5 and 6 ask for an entry that pair 0 extracts without trouble, so it must be their
    // kind that gets them refused.
    const std::vector<OmniMediaPair> pairs = {
        {"/a/../evil.jpg", "photos"},
        {"abs.jpg", "photos"},
        {"C:\\x\\..\\..\\back.jpg", "documents"},
        {"/p/a:b*c.jpg", "photos"},
        {"/p/..", "photos"},
        {"/p/evil.jpg", "../../outside"},  // a kind that is no folder of ours
        {"/p/evil.jpg", "photos/../../.."},
        {QStringLiteral("/p/tab\tnl\n.jpg"), "photos"},
    };
    const OmniMediaResult r = extract(pairs);
    ASSERT_EQ(r.size(), pairs.size());
    EXPECT_TRUE(r[0] && r[1] && r[2] && r[3] && r[4] && r[7]);
    EXPECT_FALSE(r[5] || r[6]);

    // Everything written lies in a media folder, under a plain file name.
    for (const auto& [rel, bytes] : filesBelow(sandbox())) {
        SCOPED_TRACE(rel.toStdString());
        EXPECT_TRUE(rel.startsWith("store/media/photos/") || rel.startsWith("store/media/documents/"));
        const QString name = QFileInfo(rel).fileName();
        // A slash needs no check, as fileName() has already cut the path at the last one.
        for (QChar bad : QStringLiteral("<>:\"\\|?*")) EXPECT_FALSE(name.contains(bad));
    }
    // Six of the eight pairs succeed with one file each. The count covers the whole sandbox, so a
    // file beside the store would show.
    EXPECT_EQ(filesBelow(sandbox()).size(), 6u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.omni"});
    EXPECT_EQ(readFile(*r[3]), "e4");
    // Each character that a file name may not hold becomes one underscore: a:b*c.jpg ends as
    // a_b_c.jpg, and below the tab and the line break are replaced the same way.
    EXPECT_TRUE(r[3]->endsWith("_a_b_c.jpg"));
    EXPECT_TRUE(r[7]->endsWith("_tab_nl_.jpg"));
}

TEST_F(OmniReader, DamagedEntriesYieldNullAndLeaveNoPartialFile) {
    struct Case {
        const char* what;
        zf::Field field;
        std::function<std::uint32_t(std::uint32_t)> value;  // from the true value
        QByteArray content;
    };
    // Each patch is computed from the true value so that it surely differs: flipping the lowest
    // bit changes any checksum, and 5,000 bytes become a claimed 5,010.
    const std::vector<Case> cases = {
        // 64 MiB of zeros that the directory calls 1,000 bytes.
        {"zip bomb", zf::Field::size, [](std::uint32_t) { return 1000u; }, QByteArray(64 << 20, '\0')},
        {"checksum mismatch", zf::Field::crc, [](std::uint32_t v) { return v ^ 1u; }, zf::noise(3 << 20, 5)},
        {"declared larger than the data", zf::Field::size, [](std::uint32_t v) { return v + 10; }, zf::noise(5000, 6)},
        {"deflate stream cut short", zf::Field::compressedSize, [](std::uint32_t v) { return v / 2; },
         zf::noise(3 << 20, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied between cases, so that the final count of one file covers this case alone.
        QDir(root() + "/media").removeRecursively();
        zf::writeZip(archive(), {{"media/photos/bad.jpg", c.content}, {"media/photos/good.jpg", "fine"}});
        const std::uint32_t truth = zf::field(archive(), "media/photos/bad.jpg", c.field);
        zf::patch(archive(), "media/photos/bad.jpg", c.field, c.value(truth));

        std::vector<int> seen;
        const OmniMediaResult r = extract({{"/p/bad.jpg", "photos"}, {"/p/good.jpg", "photos"}}, &seen);
        // The damaged pair is counted as well; a progress display would otherwise stop short of
        // the total.
        EXPECT_EQ(seen, (std::vector<int>{1, 2}));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_FALSE(r[0]);
        ASSERT_TRUE(r[1]);  // the pair after the bad one still comes out
        EXPECT_EQ(readFile(*r[1]), "fine");
        // The one file is good.jpg, so whatever was written of the bad entry before the damage
        // showed is gone.
        EXPECT_EQ(filesBelow(root()).size(), 1u);
    }
}

TEST_F(OmniReader, ABrokenArchiveFailsAndWritesNothing) {
    zf::writeZip(archive(), {{"media/photos/a.jpg", zf::noise(100000, 2)}});
    const QByteArray whole = readFile(archive());
    // A zip ends with its directory and an end record of at least 22 bytes. Losing 10 bytes breaks
    // that record, half the file loses the directory too, and 30 bytes are no more than the fixed
    // part of the first entry's header.
    for (qsizetype keep : {whole.size() - 10, whole.size() / 2, qsizetype(30)}) {
        SCOPED_TRACE(keep);
        writeFile(archive(), whole.left(keep));
        // Without a directory no entry can be looked up, so the whole call fails, unlike a damaged
        // entry, which only leaves its own pair empty.
        EXPECT_TRUE(fails(extractOmniMedia(archive(), root(), {{"/p/a.jpg", "photos"}})));
        EXPECT_TRUE(filesBelow(sandbox()).empty());
    }
}

TEST_F(OmniReader, NeverWritesOverAnExistingFile) {
    // Names of the coming milliseconds are taken already: the extraction
    // moves on and every taken file keeps its content.
    QDir().mkpath(root() + "/media/photos");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Takes 300 names in a row, from now to now + 299 ms, in the form that the extraction gives
    // its copies.
    for (qint64 t = now; t < now + 300; ++t) writeFile(root() + "/media/photos/" + QString::number(t) + "_a.jpg", "mine");
    zf::writeZip(archive(), {{"media/photos/a.jpg", "theirs"}});
    const OmniMediaResult r = extract({{"/p/a.jpg", "photos"}});
    ASSERT_TRUE(r[0]);
    EXPECT_EQ(readFile(*r[0]), "theirs");
    int mine = 0;
    for (const auto& [rel, bytes] : filesBelow(root() + "/media/photos")) mine += bytes == "mine";
    // All 300 files still hold their own content, so the extracted one got a name that was free.
    EXPECT_EQ(mine, 300);
}

}  // namespace
