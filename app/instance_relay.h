// A second start of the program (a desktop's "open with" on a chat file while
// the program runs) hands its request to the running instance instead of
// being turned away: that instance comes to the front and files the chat.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

namespace relay {

// The channel of the instance that owns a storage folder: a socket in the
// user's own runtime folder on Linux, a named pipe on Windows. Other users
// can neither take the name nor connect.
QString channelName(const QString& storageRoot);

// In the process that holds the storage folder's lock.
class InstanceRelay : public QObject {
    Q_OBJECT
public:
    explicit InstanceRelay(QObject* parent = nullptr);
    ~InstanceRelay() override;
    // False (with a warning) when the channel cannot be opened: the program
    // runs on, and later starts are told it is already running.
    bool listen(const QString& storageRoot);

Q_SIGNALS:
    // A later start asked to be shown, with the file it was opened with
    // (an existing file, as an absolute path) or none.
    void requested(std::optional<QString> file);

private:
    void _accept();
    QLocalServer* server_;
};

// In a later start that found the lock taken: hands the request over and
// waits up to timeoutMs for the running instance to take it. False when no
// instance answered (the caller then says the program is already running).
bool handOver(const QString& storageRoot, const std::optional<QString>& file, int timeoutMs = 3000);

}  // namespace relay
