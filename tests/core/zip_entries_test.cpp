/*
 * Builds small archives in a temporary folder, damages some of them, and checks how Reader lists,
 * reads and saves their entries. An archive is written and patched before a Reader opens it, and
 * entries are then addressed by their index in the order written. Bad data, an exceeded cap or an
 * unusable path must raise ZipError, while a target name already taken only makes save() return
 * false.
 */
#include "services/zip_entries.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;
using zipentries::Reader;
using zipentries::ZipError;

namespace {

class ZipEntries : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each gets its own folder, removed
    // with the fixture.
    QTemporaryDir dir;
    QString archive() const { return dir.path() + "/in.zip"; }
};

TEST_F(ZipEntries, ListsEveryEntryInOrderWithFoldersMarked) {
    zf::writeZip(archive(), {{"chat.txt", "hello"}, {"media", {}, ZIP_CM_DEFLATE, true}, {"media/ä.jpg", "12345"}});
    const Reader zip(archive());
    const auto entries = zip.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "chat.txt");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(entries[2].name, QString::fromUtf8("media/ä.jpg"));
    EXPECT_EQ(entries[2].rawName, QByteArray("media/ä.jpg"));
}

TEST_F(ZipEntries, ReadHonoursTheCapAndTheDeclaredSize) {
    struct Case {
        const char* what;
        std::uint64_t cap;
        std::uint32_t declared;  // 0: as written
        bool ok;
    };
    const QByteArray content = zf::noise(4000, 3);
    // The last two caps lie far above the 4000 bytes, so only the false declared size can make
    // them fail.
    const std::vector<Case> cases = {
        {"cap equal to the size", 4000, 0, true},
        {"cap one byte short", 3999, 0, false},
        {"directory says smaller than the data", 1 << 20, 100, false},
        {"directory says larger than the data", 1 << 20, 5000, false},
    };
    for (zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (method == ZIP_CM_STORE ? " stored" : " deflated"));
            // Replaces the archive of the previous case, whose Reader has already gone out of
            // scope.
            zf::writeZip(archive(), {{"a.bin", content, method}});
            if (c.declared) zf::patch(archive(), "a.bin", zf::Field::size, c.declared);
            const Reader zip(archive());
            if (c.ok)
                EXPECT_EQ(zip.read(0, c.cap), content);
            else
                EXPECT_THROW(zip.read(0, c.cap), ZipError);
        }
}

TEST_F(ZipEntries, SaveNeverWritesOverAFileAndLeavesNoPartialOne) {
    zf::writeZip(archive(), {{"good.txt", "theirs"}, {"bad.bin", zf::noise(1 << 20, 4)}});
    // Flipping one bit guarantees a checksum that differs from the right one, while the data
    // itself stays whole, so the mismatch can only be established once all of it has been read.
    zf::patch(archive(), "bad.bin", zf::Field::crc, zf::field(archive(), "bad.bin", zf::Field::crc) ^ 1u);
    const Reader zip(archive());
    const QString taken = dir.path() + "/taken.txt";
    writeFile(taken, "mine");
    EXPECT_FALSE(zip.save(0, taken));
    EXPECT_EQ(readFile(taken), "mine");
    EXPECT_TRUE(zip.save(0, dir.path() + "/new.txt"));
    EXPECT_EQ(readFile(dir.path() + "/new.txt"), "theirs");
    EXPECT_THROW(zip.save(1, dir.path() + "/bad.bin"), ZipError);
    EXPECT_FALSE(QFile::exists(dir.path() + "/bad.bin"));
    EXPECT_THROW(zip.save(0, dir.path() + "/no/such/folder/x.txt"), ZipError);
}

TEST_F(ZipEntries, NoArchiveFailsToOpen) {
    writeFile(archive(), "not a zip at all");
    EXPECT_THROW(Reader{archive()}, ZipError);
    EXPECT_THROW(Reader{dir.path() + "/missing.zip"}, ZipError);
}

}  // namespace
