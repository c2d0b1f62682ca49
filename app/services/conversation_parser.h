// Turns the text of a chat export into messages: WhatsApp text exports (the
// Android and the iPhone line layout), SMS Backup & Restore XML, and any other
// text as one message per line. Pure functions on text; no files, no state.
#pragma once

#include "models/items.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

struct ParseResult {
    QString source;  // "whatsapp", "sms" or "other"
    std::vector<ConversationMessage> messages;
    QString participantsText;  // participants joined with ", "
    QStringList participants;  // distinct senders, in order of first appearance
    // SMS backup elements left out because they could not be read (a date out
    // of range in a damaged backup); the others are read all the same.
    int skipped = 0;
};

class ConversationParser {
public:
    // Never fails. Messages come in time order: file order for text exports,
    // sorted by time for SMS backups.
    static ParseResult parse(const QString& text);

    // The bytes of a chat file as an import reads them: strict UTF-8, or else
    // Latin-1 (one character per byte). Answers what parse() answers for the
    // decoded text, without holding the whole decoded text for a text export.
    static ParseResult parseBytes(QByteArrayView bytes);
    // Strict UTF-8 only: std::nullopt when the bytes are not valid UTF-8.
    static std::optional<ParseResult> parseUtf8(QByteArrayView bytes);
    // parseUtf8() of a text export, read in up to `parts` parts side by side;
    // the same answer for any number of parts.
    static std::optional<ParseResult> _parseUtf8(QByteArrayView bytes, int parts);

    // "whatsapp", "sms" or "other".
    static QString detectSource(const QString& text);

    // Line breaks to "\n", exotic blanks to " ", direction and byte-order marks
    // removed.
    static QString normalize(const QString& text);

    static std::vector<ConversationMessage> parseWhatsApp(const QString& text);

    // Self-closing <sms .../> elements and the text parts of <mms> elements;
    // never fails.
    static std::vector<ConversationMessage> parseSmsXml(const QString& text);

    static QStringList detectParticipants(const std::vector<ConversationMessage>& messages);

    // "HH:mm" from a header's time ("9:05", "21:05:33") and the letter of its
    // a.m./p.m. marker ("a"/"p", any case), std::nullopt for a 24-hour time.
    static QString _to24h(const QString& time, const std::optional<QString>& marker);

    // Placeholders of left-out media and the encryption notice.
    static bool _isSystemOrOmitted(const QString& content);

    // One header line of either layout, as the two header expressions match
    // it: group 1 the date, 2 the time, 3 the marker letter (empty when there
    // is none), 4 the rest of the line. Views into the line given.
    struct HeaderMatch {
        QStringView date, time, marker, rest;
        bool ios = false;
    };
    static std::optional<HeaderMatch> _matchHeader(QStringView line);
    // What the parser takes as a header: the two expressions, and besides them
    // the layouts of other regions ("26/09/2019 à 22:39 - ", year-first dates)
    // and a line separator inside the first line's text. Where _matchHeader
    // matches, this gives the same groups.
    static std::optional<HeaderMatch> _matchAnyHeader(QStringView line);
};
