/*
 * Fetches the time from a server over TCP, reads date and time out of its reply line and sets the
 * system clock. DaytimeClient collects bytes until a line, a close, an error or the time-out leads
 * to finish(), which emits answered(). That line is the input of parseDaytimeReply(), and the
 * resulting UTC time that of SystemClockSeam::set(). Host, port, time-out and the replaceable
 * setter are process-wide values.
 */
#include "daytime.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace kordavin::maintenance {

namespace {
// A function-local static is built on first use, so no caller depends on the initialisation order
// of other files. The reference serves both reading and writing.
QString& hostOverride()
{
    static QString h;
    return h;
}
quint16& portOverride()
{
    static quint16 p = 0;
    return p;
}
int& daytimeTimeoutOverride()
{
    static int ms = 0;
    return ms;
}
SystemClockSeam::Setter& setter()
{
    static SystemClockSeam::Setter s;
    return s;
}

QString setSystemClock(const QDateTime& utc)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(utc.toSecsSinceEpoch());
    ts.tv_nsec = 0;
    if (clock_settime(CLOCK_REALTIME, &ts) == 0)
        return {};
    // EPERM is how clock_settime reports a missing privilege, so it gets its own text; other
    // errors carry the system's description.
    if (errno == EPERM)
        return QStringLiteral("Das Programm hat nicht das Recht, die Systemzeit zu stellen.");
    return QStringLiteral("Die Systemzeit konnte nicht gestellt werden: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}
}  // namespace

DaytimeReading parseDaytimeReply(const QString& line)
{
    DaytimeReading r;
    QString text = line;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Each single blank splits, so two blanks in a row yield an empty field and shift the later
    // ones.
    const QStringList fields = text.split(QLatin1Char(' '));
    if (fields.size() < 3) {
        r.error = QStringLiteral("Die Antwort des Zeitservers ist unvollständig.");
        return r;
    }
    static const QRegularExpression dateRe(QStringLiteral("^(\\d\\d)-(\\d\\d)-(\\d\\d)$"));
    static const QRegularExpression timeRe(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    const auto d = dateRe.match(fields[1]);
    const auto t = timeRe.match(fields[2]);
    if (!d.hasMatch() || !t.hasMatch()) {
        r.error = QStringLiteral("Die Antwort des Zeitservers enthält kein Datum und keine Uhrzeit.");
        return r;
    }
    // "06-02-17" becomes 2000 + 6, month 2, day 17. Impossible dates such as 06-02-30 pass the
    // pattern and are caught by isValid().
    const QDate date(2000 + d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt());
    const int hh = t.captured(1).toInt(), mm = t.captured(2).toInt(), ss = t.captured(3).toInt();
    if (!date.isValid() || hh > 23 || mm > 59 || ss > 59) {
        r.error = QStringLiteral("Datum oder Uhrzeit des Zeitservers sind ungültig.");
        return r;
    }
    r.utc = QDateTime(date, QTime(hh, mm, ss), Qt::UTC);
    return r;
}

QString SystemClockSeam::set(const QDateTime& utc)
{
    // An empty std::function tests false and must not be called, hence the check before the call.
    return setter() ? setter()(utc) : setSystemClock(utc);
}

void SystemClockSeam::setSetter(Setter s)
{
    setter() = std::move(s);
}

QString timeServerHost()
{
    return hostOverride().isEmpty() ? QStringLiteral(KORDAVIN_TIME_SERVER) : hostOverride();
}

quint16 timeServerPort()
{
    // Port 0 means "not set" and gives 13, the daytime port.
    return portOverride() ? portOverride() : quint16(13);
}

void setTimeServer(const QString& host, quint16 port)
{
    hostOverride() = host;
    portOverride() = port;
}

int timeServerTimeoutMs()
{
    return daytimeTimeoutOverride() > 0 ? daytimeTimeoutOverride() : 10000;
}

void setTimeServerTimeoutMs(int ms)
{
    daytimeTimeoutOverride() = ms;
}

DaytimeClient::DaytimeClient(QObject* parent) : QObject(parent)
{
    socket_ = new QTcpSocket(this);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(socket_, &QTcpSocket::readyRead, this, &DaytimeClient::readSome);
    // A close can arrive as this signal and as an error; the first one reports and busy_ silences
    // the other.
    connect(socket_, &QTcpSocket::disconnected, this, [this] { finish({}); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // The server closing after its line is the normal end.
        finish(e == QAbstractSocket::RemoteHostClosedError ? QString() : socket_->errorString());
    });
    connect(timer_, &QTimer::timeout, this,
            [this] { finish(QStringLiteral("Der Zeitserver hat nicht rechtzeitig geantwortet.")); });
}

DaytimeClient::~DaytimeClient()
{
    // Cut the connections first: abort() can emit disconnected, which would run finish() on an
    // object being destroyed.
    socket_->disconnect(this);
    socket_->abort();
}

bool DaytimeClient::start()
{
    if (busy_)
        return false;
    // Set before connecting, because finish() drops every event while busy_ is false. The timer
    // covers connecting as well as reading.
    busy_ = true;
    buffer_.clear();
    timer_->start(timeServerTimeoutMs());
    socket_->connectToHost(timeServerHost(), timeServerPort());
    return true;
}

void DaytimeClient::readSome()
{
    buffer_ += socket_->readAll();
    if (buffer_.size() > 4096)  // no daytime line is that long
        finish(QStringLiteral("Die Antwort des Zeitservers ist zu lang."));
    else if (buffer_.contains('\n') && buffer_.trimmed().size() > 0)
        finish({});
}

void DaytimeClient::finish(const QString& error)
{
    if (!busy_)
        return;
    // Cleared before abort(), whose signals would otherwise report a second time, and before the
    // emit, so a slot may call start() again.
    busy_ = false;
    timer_->stop();
    // Fetch what is still unread before abort() discards it.
    buffer_ += socket_->readAll();
    socket_->abort();
    // The first non-empty line is the answer.
    QString line;
    for (const QByteArray& part : buffer_.split('\n')) {
        if (!part.trimmed().isEmpty()) {
            line = QString::fromLatin1(part);
            break;
        }
    }
    // A received line outweighs the error: the text is passed on only when no line came.
    emit answered(line, line.isEmpty() ? error : QString());
}

}  // namespace kordavin::maintenance

#include "moc_daytime.cpp"
