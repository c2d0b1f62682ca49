/*
 * Builds a stored project whose media files have known byte sizes, loads its figures through
 * stats::load and compares them with numbers worked out by hand. The files and the project are
 * written first, since the items hold no sizes and the figures must find them through each item's
 * path. The load is then repeated for an unknown id and for a project without events. The two
 * formatters are also checked on bare values, with no storage involved.
 */
#include <gtest/gtest.h>

#include "services/project_stats.h"
#include "services/storage_service.h"
#include "test_support.h"

using testsupport::await;

namespace {

constexpr qint64 MiB = 1048576;

// A project whose figures are worked out by hand below.
class ProjectStats : public ::testing::Test {
protected:
    // Writes a file of exactly the given length and returns its full path, so each expected size
    // follows from this argument.
    QString media(const char* kind, const char* name, qint64 bytes) {
        const QString path = StorageService::Blocking::mediaPath(kind) + "/" + name;
        testsupport::writeFile(path, QByteArray(bytes, 'x'));
        return path;
    }
    // Each item gets the same id "1", so the two photos counted below show that items are not
    // merged by id.
    Json item(const QString& path) { return Json{{"id", "1"}, {"path", path.toStdString()}}; }

    // Saves a project without events to obtain an id, then replaces its events and saves it again,
    // all before a test loads the figures.
    QString fixture() {
        const QString id = await(StorageService::saveProject("Works", ""));
        Json p = *StorageService::Blocking::loadProject(id);
        p["events"] = Json::array({
            // 1 MiB and 0.5 MiB of photos, a main note and two quick notes,
            // two conversations of which one has no count.
            Json{{"id", "a"},
                 {"eventDate", "2024-01-01T08:00:00.000"},
                 {"photos", Json::array({item(media("photos", "a.jpg", MiB)), item(media("photos", "b.jpg", MiB / 2))})},
                 {"mainNote", "first day"},
                 {"quickNotes", Json::array({Json{{"text", "x"}}, Json{{"text", "y"}}})},
                 {"conversations", Json::array({Json{{"messageCount", 10}}, Json{{"name", "no count"}}})}},
            // 36 hours later: 3 MiB of video, 0.2 MiB of audio, a document
            // whose file is gone.
            Json{{"id", "b"},
                 {"eventDate", "2024-01-02T20:00:00.000"},
                 {"videos", Json::array({item(media("videos", "v.mp4", 3 * MiB))})},
                 {"audios", Json::array({item(media("audios", "s.mp3", MiB / 5))})},
                 {"documents", Json::array({item("/nowhere/gone.pdf")})},
                 {"mainNote", ""}},
            // Dated by "createdAt" only, and not a date at all: counted, no date.
            Json{{"id", "c"}, {"createdAt", "2020-01-01T00:00:00.000"}},
            Json{{"id", "d"}, {"eventDate", "someday"}, {"photos", "not a list"}},
            "not an event",
        });
        StorageService::Blocking::saveProject(p);
        return id;
    }

    // Built anew for each test before its body runs, so it is in place when fixture() writes.
    testsupport::FreshStorage storage;
};

}  // namespace

TEST_F(ProjectStats, FiguresOfAProjectMatchTheHandWorkedOnes) {
    const stats::Figures f = await(stats::load(fixture()));
    EXPECT_TRUE(f.found);
    // Entries are counted as they stand, the bare string at the end included.
    EXPECT_EQ(f.events, 5);
    EXPECT_EQ(f.photos, 2);
    EXPECT_EQ(f.videos, 1);
    EXPECT_EQ(f.documents, 1);
    EXPECT_EQ(f.audios, 1);
    // One filled main note and two quick notes; the empty main note of event b adds nothing.
    EXPECT_EQ(f.notes, 3);
    EXPECT_EQ(f.conversations, 2);
    EXPECT_EQ(f.messages, 10);
    EXPECT_EQ(stats::formatDate(f.first), "01/01/2024");
    EXPECT_EQ(stats::formatDate(f.last), "02/01/2024");
    // 36 hours hold one whole day.
    EXPECT_EQ(f.spanDays, 1);
    EXPECT_EQ(stats::formatSize(f.photosMb), "1.5 MB");
    EXPECT_EQ(stats::formatSize(f.videosMb), "3.0 MB");
    EXPECT_EQ(stats::formatSize(f.audiosMb), "0.2 MB");
    // The item still counts as a document, but its missing file adds no size.
    EXPECT_EQ(stats::formatSize(f.documentsMb), "-");
    EXPECT_EQ(stats::formatSize(f.totalMb()), "4.7 MB");
}

TEST_F(ProjectStats, AMissingOrEmptyProjectShowsStartValues) {
    const stats::Figures none = await(stats::load("00000000-0000-4000-8000-000000000000"));
    EXPECT_FALSE(none.found);
    const stats::Figures empty = await(stats::load(await(StorageService::saveProject("Empty", ""))));
    for (const stats::Figures& f : {none, empty}) {
        EXPECT_EQ(f.events + f.photos + f.notes + f.messages, 0);
        EXPECT_EQ(stats::formatDate(f.first), "-");
        EXPECT_EQ(stats::formatDate(f.last), "-");
        EXPECT_EQ(f.spanDays, 0);
        EXPECT_EQ(stats::formatSize(f.totalMb()), "-");
    }
}

TEST(ProjectStatsFormats, SizesAndDates) {
    // Below 0.1 a dash is shown. 1023.96 is still under 1024, so it stays in MB although it rounds
    // to 1024.0. GB is the largest unit used.
    const struct {
        double mb;
        const char* text;
    } sizes[] = {
        {0, "-"},           {0.05, "-"},        {0.0999, "-"},      {0.1, "0.1 MB"},     {12.34, "12.3 MB"},
        {1023.96, "1024.0 MB"}, {1024, "1.0 GB"}, {1536, "1.5 GB"}, {2048.0 * 1024, "2048.0 GB"},
    };
    for (const auto& s : sizes) EXPECT_EQ(stats::formatSize(s.mb), s.text) << s.mb;
    EXPECT_EQ(stats::formatDate(QDateTime(QDate(987, 3, 4), QTime(1, 0))), "04/03/987");
}
