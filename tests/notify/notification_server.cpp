// A notification server of the test's own: it owns the desktop's
// notification name on the session bus and appends every call it gets to a
// record file, one JSON object a line.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

// The public slots are what callers on the bus see, so their names and parameter types must match
// the notification interface. The class info sets the interface name, which Qt would otherwise
// derive from the class.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationServer(const QString& recordPath) : record_(recordPath) {}
    // Appending keeps the lines of an earlier server, so a test can stop and restart it and still
    // read every call.
    bool open() { return record_.open(QIODevice::WriteOnly | QIODevice::Append); }

public Q_SLOTS:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

    // The reference parameters are sent back as further reply values after the returned one, so
    // the caller gets four strings: name, vendor, version and specification version.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recording server");
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        // A replaced notification keeps its id. New ones count from 1, because 0 in replacesId
        // means that nothing is replaced.
        const uint id = replacesId ? replacesId : ++last_;
        write({{"call", "Notify"},
               {"id", static_cast<qint64>(id)},
               {"app", appName},
               {"summary", summary},
               {"body", body},
               {"desktopEntry", hints.value(QStringLiteral("desktop-entry")).toString()},
               {"atMs", QDateTime::currentMSecsSinceEpoch()}});
        return id;
    }

    void CloseNotification(uint id) {
        write({{"call", "CloseNotification"}, {"id", static_cast<qint64>(id)}, {"atMs", QDateTime::currentMSecsSinceEpoch()}});
    }

private:
    void write(const QJsonObject& line) {
        // Compact JSON has no line breaks of its own, so the added one ends the record and a
        // reader can split the file at line breaks.
        record_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        // The tests read the file while the server runs and later kill it, so nothing may stay in
        // the buffer.
        record_.flush();
    }

    QFile record_;
    uint last_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RECORD_FILE\n", argv[0]);
        return 2;
    }
    NotificationServer server(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name is claimed, so whoever finds the name on the bus
    // also finds an object that answers.
    if (!server.open() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification server: cannot start\n");
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, and without the flush the waiting test would not see the word
    // that tells it to go on.
    std::fflush(stdout);
    return app.exec();
}

#include "notification_server.moc"
