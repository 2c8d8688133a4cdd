// Setting the computer's clock from a time server that speaks the daytime
// protocol (TCP port 13): the server sends one line with the date and the UTC
// time, for instance "53784 06-02-17 09:15:42 00 0 0 538.2 UTC(NIST) *", and
// closes the connection.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTcpSocket;
class QTimer;

namespace kordavin::maintenance {

struct DaytimeReading {
    std::optional<QDateTime> utc;  // set when the line was understood
    QString error;                 // why not
};

// Reads a daytime line: field 1 (blank-separated) is the date yy-mm-dd,
// field 2 the time hh:mm:ss, both UTC; the year is 2000 + yy. Every field is
// checked (digits, separators, ranges, a real calendar date).
DaytimeReading parseDaytimeReply(const QString& line);

// The one place that sets the computer's clock. The default tries the
// system call and reports clearly when the program has no permission;
// tests put their own function here and never touch the real clock.
class SystemClockSeam {
public:
    // Returns an empty text on success, else why it failed.
    using Setter = std::function<QString(const QDateTime& utc)>;
    static QString set(const QDateTime& utc);
    static void setSetter(Setter s);  // empty = the system call
};

QString timeServerHost();
quint16 timeServerPort();
void setTimeServer(const QString& host, quint16 port);  // empty host = the build's
int timeServerTimeoutMs();
void setTimeServerTimeoutMs(int ms);  // 0 = default (10 s)

// One request to the time server: connects, reads up to the end of the line
// (or until the server closes), with a time-out. Reports once.
class DaytimeClient : public QObject {
    Q_OBJECT
public:
    explicit DaytimeClient(QObject* parent = nullptr);
    ~DaytimeClient() override;

    bool busy() const { return busy_; }
    // Starts a request; false while one is still running.
    bool start();

signals:
    // The line that came (possibly empty) and, on a network failure, why.
    void answered(const QString& line, const QString& networkError);

private:
    void readSome();
    void finish(const QString& error);

    QTcpSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    QByteArray buffer_;
    bool busy_ = false;
};

}  // namespace kordavin::maintenance
