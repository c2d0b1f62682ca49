// Turns the text of a chat export into messages: WhatsApp text exports (the
// Android and the iPhone line layout), SMS Backup & Restore XML, and any other
// text as one message per line. Functions of text or bytes with no state;
// parseFile() alone reads a file.
#pragma once

#include "models/items.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

// The messages of a parse, kept compact: an export of a million messages
// would otherwise need three strings each. Texts live as UTF-8 (lone UTF-16
// halves included, so any QString comes back as it went in) in large blocks,
// one small record per message, every sender once. Reads answer
// ConversationMessage values, built on demand.
class ParsedMessages {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ConversationMessage operator[](size_t i) const;
    ConversationMessage at(size_t i) const;  // throws std::out_of_range
    ConversationMessage front() const { return (*this)[0]; }
    ConversationMessage back() const { return (*this)[size() - 1]; }
    const QString& sender(size_t i) const { return senders_[record(i).sender]; }
    QString content(size_t i) const;
    QString dateTime(size_t i) const;
    bool isMe(size_t i) const { return (record(i).flags & kMine) != 0; }
    std::vector<ConversationMessage> toVector() const;
    // The distinct senders of the messages, in order of first appearance.
    QStringList participants() const;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ConversationMessage;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ConversationMessage;
        const_iterator() = default;
        ConversationMessage operator*() const { return (*owner_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        const_iterator operator+(difference_type n) const { return {owner_, size_t(difference_type(i_) + n)}; }
        difference_type operator-(const const_iterator& o) const { return difference_type(i_) - difference_type(o.i_); }

    private:
        friend class ParsedMessages;
        const_iterator(const ParsedMessages* owner, size_t i) : owner_(owner), i_(i) {}
        const ParsedMessages* owner_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = ConversationMessage;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const ParsedMessages& a, const ParsedMessages& b);
    friend bool operator==(const ParsedMessages& a, const std::vector<ConversationMessage>& b);

    // Building.
    void reserve(size_t messages);
    // The number of a sender for add(); the same text, the same number.
    std::uint32_t senderIndex(QStringView name);
    void add(std::uint32_t sender, QStringView content, QStringView dateTime, bool isMe);
    // Appends the other's messages, taking over its texts.
    void append(ParsedMessages&& other);
    // Puts the messages in the order given: order[k] is the message that
    // comes k-th, every message once.
    void reorder(const std::vector<size_t>& order);

private:
    enum : std::uint8_t { kMine = 1, kPackedDate = 2 };
    // In its block, a message is its date, the length of its content (seven
    // bits a byte, the low ones first) and the content.
    struct Record {
        std::uint32_t offset;  // of the date in its block
        std::uint32_t sender;  // into senders_
        std::uint16_t block;
        std::uint8_t dateSize;  // bytes, or characters of a packed date
        std::uint8_t flags;
    };
    // Records in runs, each run's numbers following the one before: parts
    // read side by side join without a copy.
    struct Run {
        size_t start = 0;
        std::vector<Record> records;
    };
    // Copies share the blocks; a copy's blocks are full to it, so that each
    // adds only into blocks of its own.
    struct Block {
        std::shared_ptr<char[]> data;
        size_t used = 0, capacity = 0;
        Block(std::shared_ptr<char[]> d, size_t size) : data(std::move(d)), capacity(size) {}
        Block(const Block& o) : data(o.data), used(o.used), capacity(o.used) {}
        Block& operator=(const Block& o) {
            data = o.data;
            used = capacity = o.used;
            return *this;
        }
        Block(Block&&) = default;
        Block& operator=(Block&&) = default;
    };
    char* room(size_t bytes, std::uint16_t& block, std::uint32_t& offset);
    const char* textOf(const Record& r) const { return blocks_[r.block].data.get() + r.offset; }
    static size_t dateBytes(const Record& r) { return r.flags & kPackedDate ? (r.dateSize + 1u) / 2 : r.dateSize; }
    // Where the content begins and its length in bytes.
    const char* contentOf(const Record& r, size_t& bytes) const;
    const Record& record(size_t i) const {
        size_t k = runs_.size() - 1;
        while (runs_[k].start > i) --k;
        return runs_[k].records[i - runs_[k].start];
    }

    std::vector<Run> runs_;
    size_t size_ = 0;
    std::vector<Block> blocks_;
    std::vector<QString> senders_;
    QHash<QString, std::uint32_t> senderNumbers_;
    std::array<std::uint32_t, 8> recent_{};  // the senders last asked for, newest first
    size_t recentUsed_ = 0;
};

struct ParseResult {
    QString source;  // "whatsapp", "sms" or "other"
    ParsedMessages messages;
    QString participantsText;  // participants joined with ", "
    QStringList participants;  // distinct senders, in order of first appearance
    // SMS backup elements left out because they could not be read (a date out
    // of range in a damaged backup); the others are read all the same.
    int skipped = 0;
    // Fills participants and participantsText from the messages.
    void takeParticipants();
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
    // parseBytes() of a file's bytes, std::nullopt when it cannot be read. A
    // text export is read a piece at a time, so that the file is never held
    // whole beside its messages; an SMS backup in UTF-8 is read from its
    // bytes, not decoded whole.
    static std::optional<ParseResult> parseFile(const QString& path);
    // parseFile() reading in up to `parts` parts, pieces of `pieceBytes`
    // bytes at first; the same answer for any.
    static std::optional<ParseResult> _parseFile(const QString& path, int parts, qsizetype pieceBytes);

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
