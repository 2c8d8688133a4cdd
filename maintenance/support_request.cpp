/*
 * Sends a support message as a web request and decides whether it went out. supportRequestUrl()
 * builds the address from the endpoint and the encoded values, and SupportSender fetches it under
 * a time limit. Timeout, network error and answered page all end in done(), which emits
 * finished(). The sender address is kept in the database, while endpoint and timeout overrides
 * last as long as the process.
 */
#include "support_request.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

using kdb::Db;

namespace kordavin::maintenance {

namespace {
// Getter and setter share this one string, which is created at first use; empty means no override.
QString& endpointOverride()
{
    static QString s;
    return s;
}
int& timeoutOverride()
{
    static int ms = 0;
    return ms;
}
}  // namespace

QString supportEndpoint()
{
    QString e = endpointOverride().isEmpty() ? QStringLiteral(KORDAVIN_SUPPORT_ENDPOINT) : endpointOverride();
    if (!e.endsWith(QLatin1Char('/')))
        e += QLatin1Char('/');
    return e;
}

QString supportRecipient()
{
    return QStringLiteral(KORDAVIN_SUPPORT_RECIPIENT);
}

void setSupportEndpoint(const QString& endpoint)
{
    endpointOverride() = endpoint;
}

int supportTimeoutMs()
{
    // Zero and negative overrides both fall back to the default.
    return timeoutOverride() > 0 ? timeoutOverride() : 20000;
}

void setSupportTimeoutMs(int ms)
{
    timeoutOverride() = ms;
}

QString storedSenderAddress()
{
    return Db::scalar(QStringLiteral("SELECT sy_email FROM a_system ORDER BY sy_id"), {}, QString()).toString();
}

bool storeSenderAddress(const QString& address)
{
    return Db::transaction([&] {
        if (!Db::exec(QStringLiteral("UPDATE a_system SET sy_email = ? WHERE sy_id = 1"), {address}))
            return false;
        // With no row for sy_id 1 the update succeeds but touches 0 rows, and the insert then
        // creates it.
        return Db::rowsAffected() == 1
            || Db::exec(QStringLiteral("INSERT INTO a_system (sy_id, sy_email) VALUES (1, ?)"), {address});
    });
}

QString messageWithBreaks(const QString& message)
{
    QString m = message;
    // The pair must go first; otherwise "a\r\nb" would become "a\r<br>b" with a stray carriage
    // return.
    m.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // A text box here ends its lines with a line feed alone.
    m.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return m;
}

QUrl supportRequestUrl(const QString& endpoint, const QString& sender, const QString& recipient,
                       const QString& subject, const QString& message)
{
    // Each value fully encoded: "&", "=", "#", "+" and umlauts arrive as typed.
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // The breaks are inserted before encoding, so "<br>" travels as %3Cbr%3E; a typed "a&b"
    // travels as a%26b and cannot start a new key.
    const QString query = QStringLiteral("abs=") + enc(sender) + QStringLiteral("&emp=") + enc(recipient)
        + QStringLiteral("&betr=") + enc(subject) + QStringLiteral("&msg=") + enc(messageWithBreaks(message));
    QString base = endpoint;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The values are already encoded, so strict parsing takes the text without trying to correct
    // it.
    return QUrl(base + QStringLiteral("email.php?") + query, QUrl::StrictMode);
}

bool replyConfirms(const QByteArray& page)
{
    return page.contains("eMail wurde versand");
}

SupportSender::SupportSender(QObject* parent) : QObject(parent)
{
    net_ = new QNetworkAccessManager(this);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SupportSender::timedOut);
}

SupportSender::~SupportSender()
{
    if (reply_) {
        // abort() emits finished(), which would otherwise call done() on an object being
        // destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool SupportSender::send(const QUrl& url)
{
    if (reply_)
        return false;
    timedOut_ = false;
    QNetworkRequest req(url);
    // Redirects are followed, but not from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = net_->get(req);
    connect(reply_, &QNetworkReply::finished, this, &SupportSender::done);
    // Started once per request, so the limit covers redirects and the download too.
    timer_->start(supportTimeoutMs());
    return true;
}

void SupportSender::timedOut()
{
    if (!reply_)
        return;
    // Must be set before abort(), since done() reads it to report a timeout instead of the
    // cancelled request's error text.
    timedOut_ = true;
    reply_->abort();  // finished() follows
}

void SupportSender::done()
{
    QNetworkReply* r = reply_;
    if (!r)
        return;
    // Cleared before finished() is emitted, so a slot may call send() again at once. Stopping the
    // timer keeps it from aborting that next request.
    reply_ = nullptr;
    timer_->stop();
    // Deletion is deferred because this runs inside the reply's own signal and the reply is still
    // read below.
    r->deleteLater();
    if (timedOut_) {
        emit finished(false, mod_language::text(QStringLiteral("msgboxsupporttimeout"),
                                                QStringLiteral("Der Support-Server hat nicht rechtzeitig geantwortet.")));
        return;
    }
    if (r->error() != QNetworkReply::NoError) {
        emit finished(false, r->errorString());
        return;
    }
    const QByteArray page = r->readAll();
    if (replyConfirms(page))
        emit finished(true, {});
    else
        emit finished(false, mod_language::text(QStringLiteral("msgboxsupportnoconfirm"),
                                                QStringLiteral("Der Support-Server hat den Versand nicht bestätigt.")));
}

}  // namespace kordavin::maintenance

#include "moc_support_request.cpp"
