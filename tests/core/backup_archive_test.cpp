// The ".omni" archive as written and read, and the ledger.
#include "backup_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// A ZIP file with stored entries, built by hand so that it can hold what
// libzip refuses to write (two entries of one name, a folder entry without
// a trailing slash).
struct RawEntry {
    // Written exactly as given, with no slash added for folders.
    QByteArray name;
    QByteArray data;
    // Changes only the attributes in the central directory; name and data are written as for a
    // file.
    bool folder = false;
};
// Local headers with their data go straight to `out`, while the matching central records gather in
// `central` and are appended at the end, followed by the closing record. Both headers must agree
// on checksum, sizes and name, so change them together.
QByteArray rawZip(const std::vector<RawEntry>& entries) {
    // ZIP numbers are little-endian: 0x0800 is written as 00 08.
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    // Low half first, so the signature 0x04034b50 comes out as 50 4b 03 04, "PK" and two control
    // bytes.
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    };
    QByteArray out, central;
    for (const RawEntry& e : entries) {
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()));
        // Taken before the header is written, since the central record must point at the header's
        // first byte.
        const quint32 offset = quint32(out.size());
        u32(out, 0x04034b50);
        u16(out, 20);
        // Bit 11 marks the name as UTF-8.
        u16(out, 0x0800);
        // Method 0 means stored, which is why the compressed and uncompressed sizes below are the
        // same number.
        u16(out, 0);
        u16(out, 0);
        // The DOS date for 1 January 1980: day 1, month 1, year 0 counted from 1980.
        u16(out, 0x21);
        u32(out, crc);
        u32(out, quint32(e.data.size()));
        u32(out, quint32(e.data.size()));
        u16(out, quint16(e.name.size()));
        u16(out, 0);
        out += e.name + e.data;
        u32(central, 0x02014b50);
        u16(central, (3 << 8) | 20);  // made by Unix
        u16(central, 20);
        u16(central, 0x0800);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, quint32(e.data.size()));
        u32(central, quint32(e.data.size()));
        u16(central, quint16(e.name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        // The upper 16 bits hold the Unix mode, 040755 for a folder and 0100644 for a regular
        // file; 0x10 is the DOS folder bit. These alone mark an entry as a folder here.
        u32(central, e.folder ? ((040755u << 16) | 0x10) : (0100644u << 16));
        u32(central, offset);
        central += e.name;
    }
    // Must be read before the central directory is appended, as the closing record stores where it
    // begins.
    const quint32 cdOffset = quint32(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    // Entries on this disk, then entries in total; a single-part archive has the same number in
    // both.
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, cdOffset);
    u16(out, 0);
    return out;
}

TEST(OmniArchive, WritesOneDeflatedUtf8EntryWithTheProjectBytes) {
    QTemporaryDir dir;
    Json p = bf::makeProject("3f2a9c1b-0d4e-4f5a-9b6c-7d8e9f0a1b2c", QStringLiteral("Año nuevo 日本"));
    const QByteArray bytes = json::encode(p);
    EXPECT_TRUE(bytes.contains(QStringLiteral("Año nuevo 日本").toUtf8())) << "non-ASCII written as itself";
    EXPECT_FALSE(bytes.contains("\\u")) << "nothing escaped that JSON does not require";
    // The project name contains a space itself, so a space alone proves nothing; a colon followed
    // by one is the sign of loose formatting.
    EXPECT_FALSE(bytes.contains(' ') && bytes.contains(": ")) << "compact";

    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 10));
    const QString file = dir.path() + "/a.omni";
    writeFile(file, BackupService::_buildArchive(bytes, when));
    ASSERT_TRUE(bf::zipIsWhole(file));

    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "project.json");
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // The size before compression, so it can be compared with the JSON directly.
    EXPECT_EQ(st.size, zip_uint64_t(bytes.size()));
    // DOS times in a ZIP count in steps of two seconds, so an exact match cannot be asked for.
    EXPECT_LE(std::llabs(qint64(st.mtime) - when.toSecsSinceEpoch()), 2);
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    zip_file_get_external_attributes(za, 0, 0, &opsys, &attr);
    EXPECT_EQ(opsys, ZIP_OPSYS_UNIX);
    // The mask drops the file-type bits and leaves the permissions.
    EXPECT_EQ((attr >> 16) & 0777, 0644u);
    // Closes the archive without writing anything back.
    zip_discard(za);

    const auto back = BackupService::_readOmniProject(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(json::encode(*back), bytes) << "read back byte for byte";
    EXPECT_EQ(BackupService::_readOmniProjectId(file), QStringLiteral("3f2a9c1b-0d4e-4f5a-9b6c-7d8e9f0a1b2c"));
}

TEST(OmniArchive, ReaderTable) {
    QTemporaryDir dir;
    const QByteArray good = R"({"id":"abc","name":"n"})";
    struct Case {
        const char* label;
        QByteArray file;
        std::optional<QString> id;  // nullopt: no project or no usable id
        // Kept apart from the id because a project can be readable and still have no usable id, as
        // with a number or no id at all.
        bool project;
    };
    // The archives are built raw because several need entries that libzip would not write. Cutting
    // one to 30 bytes leaves just the fixed part of the first local header: no name, no data and
    // no central directory.
    const std::vector<Case> cases{
        {"folder entry of the name first, then the file", rawZip({{"project.json", "", true}, {"project.json", good}}), "abc", true},
        {"first file entry decides", rawZip({{"project.json", R"({"id":"first"})"}, {"project.json", good}}), "first", true},
        {"entry in a sub-folder does not count", rawZip({{"x/project.json", good}}), std::nullopt, false},
        {"a JSON list", rawZip({{"project.json", "[1,2]"}}), std::nullopt, false},
        {"bad JSON", rawZip({{"project.json", "{\"id\":"}}), std::nullopt, false},
        {"malformed UTF-8", rawZip({{"project.json", "{\"id\":\"a\xff\xfe\"}"}}), std::nullopt, false},
        {"id a number", rawZip({{"project.json", R"({"id":5,"name":"n"})"}}), std::nullopt, true},
        {"no id", rawZip({{"project.json", R"({"name":"n"})"}}), std::nullopt, true},
        {"not a zip", "just some text that is not an archive", std::nullopt, false},
        {"empty file", "", std::nullopt, false},
        {"truncated zip", rawZip({{"project.json", good}}).left(30), std::nullopt, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString file = dir.path() + QStringLiteral("/c%1.omni").arg(i++);
        writeFile(file, c.file);
        EXPECT_EQ(BackupService::_readOmniProject(file).has_value(), c.project) << c.label;
        EXPECT_EQ(BackupService::_readOmniProjectId(file), c.id) << c.label;
    }
    EXPECT_FALSE(BackupService::_readOmniProject(dir.path() + "/missing.omni"));
}

TEST(OmniArchive, ProjectEntryLargerThanTheCapIsNotRead) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/big.omni";
    // 4096 equal characters deflate to far less than 1024 bytes, so the smaller cap refuses this
    // entry only if it is held against the uncompressed size.
    QByteArray big = R"({"id":"abc","pad":")" + QByteArray(4096, 'x') + R"("})";
    writeFile(file, BackupService::_buildArchive(big, QDateTime::currentDateTime()));
    EXPECT_TRUE(BackupService::_readOmniProject(file, 1 << 20));
    EXPECT_FALSE(BackupService::_readOmniProject(file, 1024));
}

TEST(BackupLedger, FollowsTheFolder) {
    testsupport::FreshStorage fs;
    EXPECT_TRUE(BackupService::_loadWritten("/b").empty()) << "missing file";
    Json files = Json::object();
    // The ledger maps archive file names to small objects; loading must return them unchanged.
    files["P_12345678.omni"] = Json{{"h", "0123456789abcdef0123456789abcdef01234567"}, {"s", 99}};
    BackupService::_saveWritten("/b", files);
    const auto ledger = json::decode(readFile(BackupService::_writtenFile()));
    ASSERT_TRUE(ledger);
    EXPECT_EQ((*ledger)["folder"], "/b");
    EXPECT_EQ(BackupService::_loadWritten("/b"), files);
    EXPECT_TRUE(BackupService::_loadWritten("/other").empty()) << "another folder starts empty";

    // In turn: no JSON at all, a list at the top, "files" as a list, and "folder" as a number.
    // Each must load as empty instead of failing.
    for (const char* bad : {"not json", "[]", R"({"folder":"/b","files":[]})", R"({"folder":3,"files":{}})"}) {
        writeFile(BackupService::_writtenFile(), bad);
        EXPECT_TRUE(BackupService::_loadWritten("/b").empty()) << bad;
    }
}

#ifndef _WIN32  // a file-size limit stands in for a disk that fills during the write
TEST(BackupLedger, ADiskThatFillsDuringTheWriteKeepsTheOldLedger) {
    testsupport::FreshStorage fs;
    Json before = Json::object();
    before["A_aaaaaaaa.omni"] = Json{{"h", std::string(40, 'a')}, {"s", 10}};
    BackupService::_saveWritten("/b", before);
    const QByteArray old = readFile(BackupService::_writtenFile());
    Json after = Json::object();
    // 200 entries with 40-character strings come to more than 8000 bytes, far past the limit set
    // below.
    for (int i = 0; i < 200; ++i)
        after[QStringLiteral("P%1_12345678.omni").arg(i).toStdString()] = Json{{"h", std::string(40, 'b')}, {"s", i}};

    // Writes past the limit fail as on a full disk (EFBIG, the signal ignored).
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of this signal ends the process; ignored, the write returns an error that
    // the code under test can handle.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Room for the old ledger and 100 bytes more, so the new one fails partway through, not at its
    // first byte. Only the soft limit is lowered, which lets the process raise it again
    // afterwards.
    small.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    BackupService::_saveWritten("/b", after);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readFile(BackupService::_writtenFile()), old) << "not cut short: the next run would write every archive";
    EXPECT_EQ(BackupService::_loadWritten("/b"), before);
    EXPECT_FALSE(QFileInfo::exists(BackupService::_writtenFile() + ".tmp"));
    // The same save succeeds once the limit is lifted, which ties the earlier failure to the limit
    // and not to the data.
    BackupService::_saveWritten("/b", after);
    EXPECT_EQ(BackupService::_loadWritten("/b"), after);
}
#endif

}  // namespace
