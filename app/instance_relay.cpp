#include "instance_relay.h"

#include "app_root.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace relay {

namespace {
// One request is one line; anything longer is no request of ours.
constexpr qint64 kMaxRequest = 64 * 1024;
constexpr int kRequestTimeoutMs = 5000;

QByteArray requestLine(const std::optional<QString>& file) {
    // The path in base64: any character a file name may hold, newlines too.
    if (file) return "open " + file->toUtf8().toBase64() + '\n';
    return "show\n";
}

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    return name;
}
}  // namespace

QString channelName(const QString& storageRoot) {
    QString root = QDir::cleanPath(QFileInfo(storageRoot).absoluteFilePath());
#if defined(Q_OS_WIN)
    root = root.toLower();  // one folder, however its name is cased
#endif
    const QByteArray key = QCryptographicHash::hash((root + QLatin1Char('\n') + userName()).toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(24);
    const QString name = QStringLiteral("ambrelith-") + QString::fromLatin1(key);
#if defined(Q_OS_WIN)
    return name;
#else
    // The runtime folder belongs to the user alone: nobody else can take the
    // name first, or listen in its place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
#endif
}

InstanceRelay::InstanceRelay(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceRelay::_accept);
}

InstanceRelay::~InstanceRelay() = default;

bool InstanceRelay::listen(const QString& storageRoot) {
    const QString name = channelName(storageRoot);
    if (server_->listen(name)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // Left by an instance that ended without closing it: this process
        // holds the folder's lock, so no running instance owns the name.
        QLocalServer::removeServer(name);
        if (server_->listen(name)) return true;
    }
    qWarning() << "instance relay: cannot listen on" << name << ":" << server_->errorString();
    return false;
}

void InstanceRelay::_accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its line is dropped.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest).trimmed();
            std::optional<QString> file;
            bool known = line == "show";
            if (line.startsWith("open ")) {
                const auto decoded =
                    QByteArray::fromBase64Encoding(line.mid(5), QByteArray::AbortOnBase64DecodingErrors);
                known = bool(decoded);
                // Treated as the command line would be, but only by an absolute
                // path: the other start's working folder is not this one's.
                if (known) {
                    const QString path = QString::fromUtf8(*decoded);
                    if (QFileInfo(path).isAbsolute()) file = sharedFileAt(path);
                }
            }
            socket->write(known ? "ok\n" : "no\n");
            socket->flush();
            socket->disconnectFromServer();
            if (known) Q_EMIT requested(file);
        });
    }
}

bool handOver(const QString& storageRoot, const std::optional<QString>& file, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may still be starting (two quick opens): its
    // channel opens a moment after it takes the lock.
    for (;;) {
        socket.connectToServer(channelName(storageRoot));
        if (socket.waitForConnected(int(deadline.remainingTime()))) break;
        if (deadline.remainingTime() < 100) return false;
        QThread::msleep(100);
    }
#if defined(Q_OS_WIN)
    // This start is what the user just opened: it may pass the right to come
    // to the front on to the running instance.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    socket.write(requestLine(file));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    }
    return socket.readLine().trimmed() == "ok";
}

}  // namespace relay
