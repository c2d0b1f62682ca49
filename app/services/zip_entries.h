// A checked, streaming reader of zip archives from outside. Every entry's
// content is inflated slice by slice, stops at the size the directory
// declares, must reach it exactly and must match the declared CRC, so a
// lying directory (a zip bomb), a cut-off stream or damaged data end in a
// ZipError, never in a silently wrong result. Blocking: run it off the UI
// thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

struct zip;

namespace zipentries {

// The archive cannot be opened or listed, or an entry is refused or damaged.
class ZipError : public std::runtime_error {
public:
    // What went wrong, so the user can be told.
    enum class Kind {
        unreadable,          // the file cannot be opened
        notZip,              // no zip archive at all
        damaged,             // damaged data, cut short, a wrong checksum
        largerThanDeclared,  // inflates past the size its record declares
        tooLarge,            // declared larger than the caller takes
        writeFailed,         // the destination could not be written
    };
    explicit ZipError(const std::string& what, Kind kind = Kind::damaged) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct Entry {
    std::uint64_t index = 0;
    QString name;         // as stored, decoded (UTF-8 flag, else guessed)
    QByteArray rawName;   // the stored bytes
    bool folder = false;  // a name ending in "/" or a folder attribute
    std::uint64_t size = 0;  // declared uncompressed size
};

// Input slice and write buffer size.
constexpr std::size_t kSliceBytes = 1u << 20;

using Sink = std::function<void(const char*, std::size_t)>;

class Reader {
public:
    explicit Reader(const QString& path);  // throws ZipError
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Every entry in directory order, folders included (see Entry::folder).
    std::vector<Entry> entries() const;
    // Feeds the entry's content to sink; larger than maxBytes is refused
    // before anything is read.
    void stream(std::uint64_t index, std::uint64_t maxBytes, const Sink& sink) const;
    // The whole content in memory, capped at maxBytes.
    QByteArray read(std::uint64_t index, std::uint64_t maxBytes) const;
    // Writes the content into a new file at dest, never over an existing one:
    // false when dest already exists. On any failure the partial file goes
    // and ZipError is thrown. With sync the content reaches the disk first.
    bool save(std::uint64_t index, const QString& dest, std::uint64_t maxBytes = UINT64_MAX, bool sync = false) const;

private:
    zip* za_ = nullptr;
};

}  // namespace zipentries
