// Archives built on the spot for the archive tests, and ways to damage them
// the way hostile or broken files are damaged.
#pragma once

#include "services/durable_files.h"
#include "test_support.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <zip.h>

namespace zf {

struct Entry {
    QString name;
    QByteArray bytes;
    zip_int32_t method = ZIP_CM_DEFLATE;
    bool folder = false;
};

inline void writeZip(const QString& path, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* za = zip_open(zipFileName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw std::runtime_error("cannot create test archive");
    std::vector<QByteArray> keep;  // the buffers must outlive zip_close
    keep.reserve(entries.size());
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.folder) {
            if (zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error(zip_strerror(za));
            continue;
        }
        keep.push_back(e.bytes);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), static_cast<zip_uint64_t>(keep.back().size()), 0);
        // OVERWRITE off: a second entry of one name is refused, so names stay as given.
        const zip_int64_t i = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            throw std::runtime_error(zip_strerror(za));
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(i), e.method, 0);
    }
    if (zip_close(za) != 0) throw std::runtime_error(zip_strerror(za));
}

enum class Field { crc, compressedSize, size };

inline void put32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}
inline std::uint32_t get32(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])) << (8 * k);
    return v;
}
inline std::uint16_t get16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Rewrites one field of the named entry in both its central record and its
// local header: the directory then lies about the entry.
inline void patch(const QString& path, const QString& entryName, Field field, std::uint32_t value) {
    QByteArray b = testsupport::readFile(path);
    const QByteArray name = entryName.toUtf8();
    bool found = false;
    for (qsizetype at = b.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0; at = b.indexOf(QByteArray("PK\x01\x02", 4), at + 4)) {
        const std::uint16_t nlen = get16(b, at + 28);
        if (b.mid(at + 46, nlen) != name) continue;
        const qsizetype local = get32(b, at + 42);
        const int central = field == Field::crc ? 16 : field == Field::compressedSize ? 20 : 24;
        const int header = field == Field::crc ? 14 : field == Field::compressedSize ? 18 : 22;
        put32(b, at + central, value);
        put32(b, local + header, value);
        found = true;
    }
    if (!found) throw std::runtime_error("no such entry to patch");
    testsupport::writeFile(path, b);
}

inline std::uint32_t field(const QString& path, const QString& entryName, Field field) {
    const QByteArray b = testsupport::readFile(path);
    const QByteArray name = entryName.toUtf8();
    for (qsizetype at = b.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0; at = b.indexOf(QByteArray("PK\x01\x02", 4), at + 4)) {
        if (b.mid(at + 46, get16(b, at + 28)) != name) continue;
        return get32(b, at + (field == Field::crc ? 16 : field == Field::compressedSize ? 20 : 24));
    }
    throw std::runtime_error("no such entry");
}

// Bytes that compress poorly, so sizes on disk stay near the content size.
inline QByteArray noise(qsizetype size, std::uint32_t seed) {
    QByteArray b(size, Qt::Uninitialized);
    std::uint32_t x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = static_cast<char>(x);
    }
    return b;
}

}  // namespace zf
