#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

// Points HOME and the XDG folders at a folder of the test's own.
void useHome(const QString& home);

// A fresh, empty storage folder for one test: a new home, and the storage
// service's cached paths forgotten.
class FreshStorage {
public:
    FreshStorage();
    ~FreshStorage();
    QString home() const;
    QString root() const;  // the storage folder (created)

private:
    struct Impl;
    Impl* d;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Spins the event loop until pred holds or timeoutMs passes; answers pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

}  // namespace testsupport
