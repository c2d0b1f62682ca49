// The two contents the writer alternates: large, distinct, and each one
// recognisable as a whole.
#pragma once

#include <QByteArray>

namespace crash {

inline QByteArray content(int which) {
    const char fill = which == 0 ? 'a' : 'b';
    QByteArray bytes = QByteArray("[\"") + (which == 0 ? "old" : "new") + "\",\"";
    bytes += QByteArray(4 * 1024 * 1024, fill);
    bytes += "\"]";
    return bytes;
}

}  // namespace crash
