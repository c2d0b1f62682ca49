// The checks that run on worker threads read their texts by hand; they accept
// what the regular expressions they replace accepted, over many odd inputs.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <optional>
#include <vector>

#include "models/timestamps.h"
#include "services/backup_service.h"
#include "services/media_files.h"

namespace {

// The former reading of a stored time text, kept here as the reference.
std::optional<Timestamp> referenceParse(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 a Z, and 9 to 11 the
    // offset. The zone sits inside the optional time part, so 2024-03-05Z does not match. The year
    // takes as many digits as it can: 2024030512 reads as year 202403, month 05, day 12.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"((?:\s?([zZ])|\s?([-+])(\d\d)(?::?(\d\d))?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Parts left out count as zero, so an hour alone means that hour at 00:00.
    auto n = [&](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    // The fraction is cut or filled up to six digits: 5 becomes 500000 microseconds and 123456789
    // becomes 123456.
    const int micros = m.captured(7).left(6).leftJustified(6, QLatin1Char('0')).toInt();
    const QDate date(m.captured(1).toInt(), n(2), n(3));
    // The pattern checks just the number of digits; month 13, hour 24 and second 60 are refused
    // here.
    if (!date.isValid() || n(4) > 23 || n(5) > 59 || n(6) > 59) return std::nullopt;
    const QTime time(n(4), n(5), n(6), micros / 1000);
    QDateTime dt;
    if (!m.captured(8).isEmpty()) {
        dt = QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    } else if (!m.captured(9).isEmpty()) {
        // The offset in seconds: +0130 gives 3600 + 1800 = 5400, and -05 gives -18000.
        const int offset = (n(10) * 3600 + n(11) * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        dt = QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    } else {
        // A text without a zone is already local time, so nothing is converted.
        dt = timestamps::localDateTime(date, time);
    }
    if (!dt.isValid()) return std::nullopt;
    // QTime holds whole milliseconds, so the rest travels beside it: 123456 microseconds are 123
    // ms in the time and 456 here.
    return Timestamp{dt, micros % 1000};
}

bool referenceIsProjectId(const QString& id) {
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re.match(id).hasMatch();
}

bool referenceHasCurrentForm(const QString& name) {
    // There is no anchor at the start, so any text may come before the last underscore, even none.
    // Letter case matters in the suffix.
    static const QRegularExpression re(QStringLiteral("_[A-Za-z0-9]{8}\\.omni$"));
    return re.match(name).hasMatch();
}

QString referenceNameBeforeCopy(const QString& name) {
    // Ten or more digits and one underscore are removed, but only if a character follows, so that
    // a name never becomes empty. The dot does not match a line break, so a stamp followed by just
    // that stays.
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{10,}_(?=.)"));
    return QString(name).remove(stamp);
}

// Random texts over an alphabet of the characters that matter to a check,
// from a fixed seed.
std::vector<QString> oddTexts(const QString& alphabet, int count, int maxLength, quint32 seed) {
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) {
        QString t;
        // The upper bound of bounded is exclusive; the + 1 lets maxLength itself occur, and 0
        // gives empty texts.
        const int length = random.bounded(maxLength + 1);
        for (int k = 0; k < length; ++k) t += alphabet[random.bounded(int(alphabet.size()))];
        texts.push_back(t);
    }
    return texts;
}

}  // namespace

TEST(PlainChecks, TimeTextsParseAsTheFormerPatternRead) {
    struct Row {
        const char* text;
        bool accepted;
    };
    // The expected answer is checked against both the parser and the reference, so an error in the
    // reference cannot hide behind an equal one in the parser. Full-width digits and the no-break
    // space are refused because the pattern's classes cover ASCII alone.
    const Row rows[] = {
        {"2024-03-05T10:20:30.123456Z", true}, {"20240305T102030,5+0130", true}, {" 2024-03-05 10:20 -05 ", true},
        {"+202403-05-06", true},               {"2024030512", true},            {"2024-03-05T10:20:30 z", true},
        {"2024-03-05\n", true},                {"2024-03-05T10:20+01:30", true}, {"-0001-01-01", true},
        {"yesterday", false},                  {"2024-13-01", false},           {"2024-03-05T24:00", false},
        {"2024-03-05T10:20  Z", false},        {"2024-03-05T10:2", false},      {"2024-03-05T10:20:30.", false},
        {"2024-03-05Z", false},                {"2024-03-05T10+1", false},      {"1234567", false},
        {"2024-03-05T10:20:30.1x", false},     {"２０２４-03-05", false},       {"2024-03-05\u00a0", false},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        const auto parsed = timestamps::parse(text);
        EXPECT_EQ(parsed.has_value(), row.accepted) << row.text;
        EXPECT_EQ(parsed.has_value(), referenceParse(text).has_value()) << row.text;
        if (parsed && referenceParse(text)) {
            EXPECT_EQ(*parsed, *referenceParse(text)) << row.text;
        }
    }
    int accepted = 0;
    // Characters that appear twice in the alphabet are drawn twice as often, which favours
    // separators.
    for (const QString& text : oddTexts(QStringLiteral("0123456789--::TT  Zz+.,\t\nx"), 40000, 28, 7)) {
        const auto expected = referenceParse(text);
        const auto parsed = timestamps::parse(text);
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            ++accepted;
            ASSERT_EQ(*parsed, *expected) << text.toStdString();
        }
    }
    // The random texts reach well-formed dates too, not only refusals.
    int shaped = 0;
    // Up to 14 digits follow four beginnings, so they land in the date, the time, the seconds or
    // the offset. For example, 0305 after 2024 makes a whole date, and 0130 after the plus sign
    // makes an offset.
    for (const QString& digits : oddTexts(QStringLiteral("0123456789"), 4000, 14, 11)) {
        for (const QString& text : {QStringLiteral("2024") + digits, QStringLiteral("2024-03-05T") + digits,
                                    QStringLiteral("2024-03-05 10:20") + digits, QStringLiteral("2024-03-05T10:20:30+") + digits}) {
            const auto expected = referenceParse(text);
            ASSERT_EQ(timestamps::parse(text).has_value(), expected.has_value()) << text.toStdString();
            if (expected) {
                ++shaped;
                ASSERT_EQ(*timestamps::parse(text), *expected) << text.toStdString();
            }
        }
    }
    // If nearly every text were refused, the comparison would pass without testing the values, so
    // a minimum of accepted ones is required.
    EXPECT_GT(accepted + shaped, 500);
}

TEST(PlainChecks, ProjectIdsAreTheHexadecimalUuidShape) {
    const struct {
        const char* id;
        bool accepted;
    } rows[] = {
        {"0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b", true}, {"0F8E2A4C-1B2D-4E6F-8A9B-0C1D2E3F4A5B", true},
        {"0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5", false}, {"0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5bb", false},
        {"0f8e2a4c_1b2d-4e6f-8a9b-0c1d2e3f4a5b", false}, {"0f8e2a4g-1b2d-4e6f-8a9b-0c1d2e3f4a5b", false},
        {"{0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b}", false}, {"../e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b", false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ids::isProjectId(QString::fromUtf8(row.id)), row.accepted) << row.id;
        EXPECT_EQ(referenceIsProjectId(QString::fromUtf8(row.id)), row.accepted) << row.id;
    }
    // The former pattern's "$" also let a final line break through; such an
    // id would name a file with a line break in it, so it is refused now.
    EXPECT_TRUE(referenceIsProjectId(QStringLiteral("0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b\n")));
    EXPECT_FALSE(ids::isProjectId(QStringLiteral("0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b\n")));
    const QString shape = QStringLiteral("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
    QRandomGenerator random(3);
    // Next to the hexadecimal digits stand near misses such as g, the underscore and é, so a
    // changed id may remain valid or fail by one character.
    const QString alphabet = QStringLiteral("0123456789abcdefABCDEFgG-_ é");
    for (int i = 0; i < 40000; ++i) {
        QString id = ids::newProjectId();
        // One to three characters changed, or the length changed.
        for (int k = random.bounded(1, 4); k > 0; --k) id[random.bounded(int(id.size()))] = alphabet[random.bounded(int(alphabet.size()))];
        // About one id in eight also changes length: it is cut to between 0 and 35 characters, or
        // grows by one to 37.
        if (random.bounded(8) == 0) id = random.bounded(2) ? id.left(random.bounded(int(id.size()))) : id + alphabet[random.bounded(int(alphabet.size()))];
        ASSERT_EQ(ids::isProjectId(id), referenceIsProjectId(id)) << id.toStdString();
    }
    EXPECT_EQ(shape.size(), 36);
}

TEST(PlainChecks, BackupNamesAndCopyStampsReadAsTheFormerPatterns) {
    const struct {
        const char* name;
        bool currentForm;
    } forms[] = {
        {"Lake_0f8e2a4c.omni", true}, {"_AbCd1234.omni", true},      {"a_b_12345678.omni", true},
        {"Lake0f8e2a4c.omni", false}, {"Lake_0f8e2a4.omni", false},  {"Lake_0f8e2a4c.omni.tmp", false},
        {"Lake_0f8e-a4c.omni", false}, {"Lake_0f8e2a4c.OMNI", false}, {"Lake_0f8e2a4cé.omni", false},
    };
    for (const auto& row : forms) {
        EXPECT_EQ(BackupService::_hasCurrentForm(QString::fromUtf8(row.name)), row.currentForm) << row.name;
        EXPECT_EQ(referenceHasCurrentForm(QString::fromUtf8(row.name)), row.currentForm) << row.name;
    }
    // The alphabet holds the letters of the suffix, so some tails come close to it by chance. The
    // third beginning needs just four more letters or digits: aZ09 makes x_0f8eaZ09.omni, which
    // has the current form.
    for (const QString& tail : oddTexts(QStringLiteral("_aZ09.omniOé-"), 40000, 18, 5)) {
        for (const QString& name : {tail, QStringLiteral("Lake") + tail, QStringLiteral("x_0f8e") + tail}) {
            const QString withSuffix = name + QStringLiteral(".omni");
            ASSERT_EQ(BackupService::_hasCurrentForm(name), referenceHasCurrentForm(name)) << name.toStdString();
            ASSERT_EQ(BackupService::_hasCurrentForm(withSuffix), referenceHasCurrentForm(withSuffix))
                << withSuffix.toStdString();
        }
    }
    const struct {
        const char* path;
        const char* before;
    } copies[] = {
        {"/m/1798978916960_report.pdf", "report.pdf"}, {"1234567890_a", "a"},
        {"/m/123456789_report.pdf", "123456789_report.pdf"}, {"/m/1234567890_", "1234567890_"},
        {"/m/1234567890report.pdf", "1234567890report.pdf"}, {"/m/x1234567890_report.pdf", "x1234567890_report.pdf"},
        {"/m/12345678901234567890__b", "_b"},
    };
    // nameBeforeCopy takes a path and answers with the file name alone, while the reference
    // expects a bare name; the random names below therefore get a folder put in front.
    for (const auto& row : copies) EXPECT_EQ(media_files::nameBeforeCopy(QString::fromUtf8(row.path)), QString::fromUtf8(row.before)) << row.path;
    for (const QString& name : oddTexts(QStringLiteral("0123456789_a.\n "), 40000, 20, 9)) {
        // A slash would split the name, and the two sides would then read different texts.
        if (name.contains(QLatin1Char('/'))) continue;
        ASSERT_EQ(media_files::nameBeforeCopy(QStringLiteral("/m/") + name), referenceNameBeforeCopy(name))
            << name.toStdString();
    }
}

TEST(PlainChecks, BackupFileNamesJoinRunsOfUnicodeSpacesAsTheFormerPatternDid) {
    // With Unicode properties on, \s also matches spaces beyond ASCII, such as U+2003.
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Every character of the basic plane, alone and in runs with others.
    for (char32_t u = 0x20; u <= 0xFFFF; ++u) {
        const QChar c(static_cast<char16_t>(u));
        // Surrogates alone, and the characters a file name loses.
        if ((u >= 0xD800 && u <= 0xDFFF) || QStringLiteral("<>:\"/\\|?*").contains(c)) continue;
        // The character stands doubled before a plain space and once between letters. If it is a
        // space, the first three join into one underscore and the result is a_b_c; x instead gives
        // axx_bxc.
        const QString name = QStringLiteral("a") + c + c + QStringLiteral(" b") + c + QStringLiteral("c");
        QString expected = name;
        expected.replace(spaces, QStringLiteral("_"));
        const QString tag = QStringLiteral("0f8e2a4c");
        const QString made = BackupService::_backupFileName(name, tag);
        ASSERT_EQ(made, expected + QStringLiteral("_") + tag + QStringLiteral(".omni")) << int(u);
    }
    // An em space, a no-break space and a plain space in a row become a single underscore.
    EXPECT_EQ(BackupService::_backupFileName(QStringLiteral("Lake\u2003\u00a0 house"), QStringLiteral("0f8e2a4c")),
              QStringLiteral("Lake_house_0f8e2a4c.omni"));
    EXPECT_EQ(BackupService::_backupFileName(QStringLiteral("Lake\u0085house"), QStringLiteral("0f8e2a4c")),
              QStringLiteral("Lake_house_0f8e2a4c.omni"));
    // The zero-width space is not white space in Unicode, so it stays in the name.
    EXPECT_EQ(BackupService::_backupFileName(QStringLiteral("Lake\u200bhouse"), QStringLiteral("0f8e2a4c")),
              QStringLiteral("Lake\u200bhouse_0f8e2a4c.omni"));
}
