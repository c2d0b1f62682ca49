/*
 * Reads zip archives through libzip: lists the entries and delivers an entry's bytes to a sink, to
 * memory or to a new file. read and save both go through stream, which checks the entry's record,
 * inflates deflate data itself with zlib, and compares size and checksum only after the last byte.
 * A sink therefore receives bytes before the entry is known to be intact and must drop them if
 * stream throws, as save does by removing its file.
 */
#include "services/zip_entries.h"

#include "services/durable_files.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace zipentries {

namespace {

// Owns an open entry, so that it is closed when stream or its sink throws halfway. If the
// constructor throws, the destructor does not run, so zip_fclose never gets null. read answers 0
// at the end of the data.
class EntryFile {
public:
    EntryFile(zip_t* za, zip_uint64_t index, zip_flags_t flags) : f_(zip_fopen_index(za, index, flags)) {
        if (!f_) throw ZipError(std::string("cannot open entry: ") + zip_strerror(za));
    }
    ~EntryFile() { zip_fclose(f_); }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;
    std::size_t read(void* buffer, std::size_t size) {
        const zip_int64_t got = zip_fread(f_, buffer, size);
        if (got < 0) throw ZipError(std::string("cannot read entry: ") + zip_file_strerror(f_));
        return static_cast<std::size_t>(got);
    }

private:
    zip_file_t* f_;
};

bool syncToDisk(QFile& f) {
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(f.handle()))) != 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

}  // namespace

Reader::Reader(const QString& path) {
    int code = 0;
    za_ = zip_open(zipFileName(path).constData(), ZIP_RDONLY, &code);
    if (!za_) {
        // A failed zip_open leaves no archive to ask for its error, so the message is made from
        // the code alone.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A zip's first record where no directory is found: cut short or damaged.
        ZipError::Kind kind = ZipError::Kind::unreadable;
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
            QFile f(path);
            kind = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("PK\x03\x04") ? ZipError::Kind::damaged
                                                                                              : ZipError::Kind::notZip;
        }
        throw ZipError("cannot open archive: " + why, kind);
    }
}

// zip_discard closes the archive without trying to write anything back.
Reader::~Reader() { zip_discard(za_); }

std::vector<Entry> Reader::entries() const {
    std::vector<Entry> out;
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    if (n < 0) throw ZipError("cannot list archive");
    out.reserve(static_cast<std::size_t>(n));
    for (zip_int64_t k = 0; k < n; ++k) {
        const auto i = static_cast<zip_uint64_t>(k);
        const char* raw = zip_get_name(za_, i, ZIP_FL_ENC_RAW);
        const char* name = zip_get_name(za_, i, 0);
        // Entries without a readable name are left out, so a position in the list can differ from
        // the archive's index; address an entry by its index field.
        if (!raw || !name) continue;
        Entry e;
        e.index = i;
        e.rawName = QByteArray(raw);
        e.name = QString::fromUtf8(name);
        e.folder = zipEntryIsFolder(za_, i, raw);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za_, i, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) e.size = st.size;
        out.push_back(std::move(e));
    }
    return out;
}

void Reader::stream(std::uint64_t index, std::uint64_t maxBytes, const Sink& sink) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, index, 0, &st) != 0) throw ZipError("cannot read entry record");
    // Each of these fields is used below, and one that is not marked valid must not be relied on.
    const zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & need) != need) throw ZipError("incomplete entry record");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw ZipError("encrypted entry");
    // Together with the check in put this bounds the output: the sink gets at most the declared
    // size, which is at most maxBytes.
    if (st.size > maxBytes) throw ZipError("entry too large", ZipError::Kind::tooLarge);

    std::uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    auto put = [&](const unsigned char* data, std::size_t n) {
        if (n == 0) return;
        // Checked before the sink sees the slice: with 100 bytes declared and 90 written, a slice
        // of 20 throws and the sink has still received only 90.
        if (written + n > st.size) throw ZipError("entry larger than declared", ZipError::Kind::largerThanDeclared);
        written += n;
        crc = crc32_z(crc, data, n);
        sink(reinterpret_cast<const char*>(data), n);
    };

    const std::size_t slice = kSliceBytes;
    std::unique_ptr<unsigned char[]> in(new unsigned char[slice]);

    if (st.comp_method == ZIP_CM_DEFLATE) {
        EntryFile raw(za_, index, ZIP_FL_COMPRESSED);
        std::unique_ptr<unsigned char[]> out(new unsigned char[slice]);
        z_stream zs;
        std::memset(&zs, 0, sizeof zs);
        // Negative window bits select raw deflate data, without the zlib header and trailer, which
        // is how zip entries hold it.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) throw ZipError("cannot start inflater");
        // Declared only once the inflater has started, so inflateEnd runs on every way out from
        // here, a throwing sink included.
        struct End {
            z_stream* z;
            ~End() { inflateEnd(z); }
        } end{&zs};
        std::uint64_t remaining = st.comp_size;
        bool ended = false;
        while (remaining > 0 && !ended) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, slice));
            const std::size_t got = raw.read(in.get(), want);
            if (got == 0) throw ZipError("entry cut short");
            remaining -= got;
            zs.next_in = in.get();
            zs.avail_in = static_cast<uInt>(got);
            // One input slice can fill the output buffer many times. A full buffer (avail_out 0)
            // may mean that more output is waiting even when all input is used, so inflate is
            // called again; if nothing was waiting it answers Z_BUF_ERROR, which is not fatal
            // here.
            do {
                zs.next_out = out.get();
                zs.avail_out = static_cast<uInt>(slice);
                const int rc = inflate(&zs, Z_NO_FLUSH);
                if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                    throw ZipError("damaged deflate data");
                put(out.get(), slice - zs.avail_out);
                if (rc == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (rc == Z_BUF_ERROR) break;  // needs the next slice
            } while (zs.avail_in > 0 || zs.avail_out == 0);
        }
        // The compressed bytes ran out before the deflate stream's own end mark.
        if (!ended) throw ZipError("entry cut short");
    } else {
        // Stored entries come raw; any other method is decoded by libzip.
        // Both stream through the same buffer.
        const bool stored = st.comp_method == ZIP_CM_STORE;
        EntryFile f(za_, index, stored ? ZIP_FL_COMPRESSED : 0);
        for (;;) {
            const std::size_t got = f.read(in.get(), slice);
            if (got == 0) break;
            put(in.get(), got);
        }
    }
    if (written != st.size) throw ZipError("entry shorter than declared");
    if (crc != st.crc) throw ZipError("entry checksum mismatch");
}

QByteArray Reader::read(std::uint64_t index, std::uint64_t maxBytes) const {
    QByteArray bytes;
    stream(index, maxBytes, [&bytes](const char* data, std::size_t n) { bytes.append(data, static_cast<qsizetype>(n)); });
    return bytes;
}

bool Reader::save(std::uint64_t index, const QString& dest, std::uint64_t maxBytes, bool sync) const {
    QFile out(dest);
    // NewOnly makes the open fail when dest exists, so an existing file is never overwritten and
    // gives false instead of an error. Unbuffered passes writes straight to the system, leaving
    // none in Qt's buffer when syncToDisk runs.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (QFileInfo::exists(dest)) return false;
        throw ZipError("cannot create " + dest.toStdString(), ZipError::Kind::writeFailed);
    }
    try {
        stream(index, maxBytes, [&out](const char* p, std::size_t n) {
            // A write may take only part of the data: if 600 of 1000 bytes are taken, the next
            // turn offers the last 400.
            while (n > 0) {
                const qint64 w = out.write(p, static_cast<qint64>(n));
                if (w <= 0) throw ZipError("write failed", ZipError::Kind::writeFailed);
                p += w;
                n -= static_cast<std::size_t>(w);
            }
        });
        // Must come before close, since it needs the open file's handle.
        if (sync && !syncToDisk(out)) throw ZipError("cannot flush to disk", ZipError::Kind::writeFailed);
        out.close();
        if (out.error() != QFileDevice::NoError) throw ZipError("write failed", ZipError::Kind::writeFailed);
    } catch (...) {
        // Only a file created by this call can be removed here, as an existing dest has already
        // returned. It is closed first because Windows does not delete a file that is held open
        // this way.
        out.close();
        QFile::remove(dest);
        throw;
    }
    return true;
}

}  // namespace zipentries
