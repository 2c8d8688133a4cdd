// The support request: the user's address, a subject and a message, sent as
// one web request to the maker's support page, which answers with a page
// that says "eMail wurde versand" when the mail went out.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QNetworkReply>

class QNetworkAccessManager;
class QTimer;

namespace kordavin::maintenance {

// Where requests go; the build sets neutral defaults, tests a local server.
QString supportEndpoint();  // ends with "/"
QString supportRecipient();
void setSupportEndpoint(const QString& endpoint);  // empty = the build's
int supportTimeoutMs();
void setSupportTimeoutMs(int ms);  // 0 = default (20 s)

// The stored sender address (a_system.sy_email); empty when none.
QString storedSenderAddress();
// Stores the address as typed. False after the user was told why.
bool storeSenderAddress(const QString& address);

// The message with its line breaks as "<br>".
QString messageWithBreaks(const QString& message);

// The request address: <endpoint>email.php?abs=..&emp=..&betr=..&msg=..,
// the keys always present and in this order, each value percent-encoded.
QUrl supportRequestUrl(const QString& endpoint, const QString& sender, const QString& recipient,
                       const QString& subject, const QString& message);

// The phrase of the support page that confirms the mail.
bool replyConfirms(const QByteArray& page);

// Sends one request and reports the outcome once through finished().
class SupportSender : public QObject {
    Q_OBJECT
public:
    explicit SupportSender(QObject* parent = nullptr);
    ~SupportSender() override;

    bool busy() const { return reply_ != nullptr; }
    // Starts the request; false when one is still under way.
    bool send(const QUrl& url);

signals:
    // ok: the page confirmed the mail. Otherwise `reason` says what went wrong.
    void finished(bool ok, const QString& reason);

private:
    void done();
    void timedOut();

    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer* timer_ = nullptr;
    bool timedOut_ = false;
};

}  // namespace kordavin::maintenance
