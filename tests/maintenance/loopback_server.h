// A server on 127.0.0.1 that answers each connection with a fixed reply and
// records what the client sent, for the support request and the clock.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace kordavin::test {

// Runs the event loop until `done` holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

class LoopbackServer : public QTcpServer {
public:
    // http: answer once a whole request head has come; otherwise right away.
    explicit LoopbackServer(QByteArray reply, bool http, bool silent = false)
        : reply_(std::move(reply)), http_(http), silent_(silent)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                s->setParent(this);
                if (silent_)
                    continue;  // never answers
                if (!http_) {
                    s->write(reply_);
                    s->disconnectFromHost();
                    continue;
                }
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    received_ += s->readAll();
                    if (received_.contains("\r\n\r\n")) {
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                 + QByteArray::number(reply_.size()) + "\r\n\r\n" + reply_);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    quint16 port() const { return serverPort(); }
    const QByteArray& received() const { return received_; }

private:
    QByteArray reply_;
    QByteArray received_;
    bool http_ = false;
    bool silent_ = false;
};

}  // namespace kordavin::test
