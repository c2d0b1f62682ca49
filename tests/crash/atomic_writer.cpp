// Writes its target over and over with writeAtomic, alternating two contents,
// and reports each finished write on stdout. Ends only when killed.
#include "contents.h"
#include "services/storage_service.h"

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QByteArray contents[2] = {crash::content(0), crash::content(1)};
    for (int i = 1;; ++i) {
        StorageService::Blocking::writeAtomic(target, contents[i % 2]);
        if (::write(1, "w", 1) != 1) return 3;
    }
}
