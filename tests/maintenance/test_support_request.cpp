/*
 * Checks the support request from the typed text to the closed window. The plain functions that
 * build the address and recognise the confirmation are tested alone. The other tests point the
 * endpoint at a LoopbackServer, send through SupportWindow and wait for requestFinished, which
 * comes out of the event loop. Endpoint and time-out have to be set before the click. What the
 * server received is then taken apart again and compared with what was typed.
 */
#include "loopback_server.h"
#include "maintenance/maintenance_windows.h"
#include "maintenance/register.h"
#include "maintenance/support_request.h"
#include "test_support.h"

#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

class Support : public test::DbFixture {
protected:
    void SetUp() override
    {
        test::DbFixture::SetUp();
        // Without this a proxy configured on the machine could catch the requests meant for
        // 127.0.0.1.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Far longer than any loopback answer takes, however busy the
        // machine: only a server that never answers runs into it.
        setSupportTimeoutMs(60000);
        // The registry can open frmSupport by name only after its factory has been registered.
        register_maintenance_windows();
    }
    void TearDown() override
    {
        setSupportEndpoint({});
        setSupportTimeoutMs(0);
        test::DbFixture::TearDown();
    }
    // The query of the request the server saw, decoded.
    static QUrlQuery queryOf(const QByteArray& request)
    {
        // The first line of a request reads like "GET /email.php?abs=... HTTP/1.1", so the second
        // part between blanks is the target. The made-up host in front only turns it into a full
        // address that QUrl can parse.
        const QByteArray line = request.left(request.indexOf("\r\n"));
        const QByteArray target = line.split(' ').value(1);
        // The query stays encoded until it has been split into its items; decoded too early, the
        // %26 in "A&B" would become a separator.
        return QUrlQuery(QUrl::fromEncoded("http://x" + target).query(QUrl::FullyEncoded));
    }
    // Types, clicks "Absenden" and waits for the answer.
    bool send(SupportWindow& w, const QString& from, const QString& subject, const QString& message)
    {
        w.fromField()->setText(from);
        w.subjectField()->setText(subject);
        w.messageField()->setPlainText(message);
        // An empty optional means no answer yet, which has to be told apart from a request that
        // ended without success.
        std::optional<bool> outcome;
        QObject::connect(&w, &SupportWindow::requestFinished, &w, [&](bool ok) { outcome = ok; });
        w.submitButton()->click();
        // The wait is longer than the 60 s time-out from SetUp, so even a server without an answer
        // ends in a reported outcome and not in a failed wait.
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        return outcome.value_or(false);
    }
};

TEST(SupportUrl, KeysInOrderAndEveryValueEncoded)
{
    // The subject holds the characters that have a meaning of their own in a query. Each must
    // arrive as %XX, the ä as its two UTF-8 bytes C3 A4, and the slash at the end of the endpoint
    // must not be doubled.
    const QUrl url = supportRequestUrl("https://s.example/", "a'b@x.de", "me@y.de", "A&B=#+ä", "Hallo\nGruss");
    const QString text = url.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(text.startsWith("https://s.example/email.php?abs=a%27b%40x.de&emp=me%40y.de&betr=A%26B%3D%23%2B%C3%A4&msg="))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("&msg=Hallo%3Cbr%3EGruss"));
    // Empty values keep their keys. A carriage return with its line feed counts as one break, so
    // the two pairs give two <br> and not four.
    const QUrl empty = supportRequestUrl("https://s.example", "", "", "", "a\r\n\r\nb");
    EXPECT_TRUE(empty.toString(QUrl::FullyEncoded).endsWith("abs=&emp=&betr=&msg=a%3Cbr%3E%3Cbr%3Eb"));
    // The sentence may stand anywhere in the reply, but upper and lower case must match: "email"
    // is no confirmation.
    EXPECT_TRUE(replyConfirms("<!-- eMail wurde versand -->"));
    EXPECT_FALSE(replyConfirms("email wurde versand"));
}

TEST_F(Support, ConfirmedRequestArrivesAsTypedAndClosesTheWindow)
{
    test::LoopbackServer server("<html><body>eMail wurde versand</body></html>", true);
    setSupportEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    // The window is opened through the registry, so that the test can ask later whether it has
    // closed.
    auto* w = qobject_cast<SupportWindow*>(WindowRegistry::show(QStringLiteral("frmSupport")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(send(*w, "o'neil@example.org", "A&B", "Hallo\nGruss"));
    const QUrlQuery q = queryOf(server.received());
    EXPECT_EQ(q.queryItemValue("abs", QUrl::FullyDecoded), QStringLiteral("o'neil@example.org"));
    EXPECT_EQ(q.queryItemValue("emp", QUrl::FullyDecoded), supportRecipient());
    EXPECT_EQ(q.queryItemValue("betr", QUrl::FullyDecoded), QStringLiteral("A&B"));
    EXPECT_EQ(q.queryItemValue("msg", QUrl::FullyDecoded), QStringLiteral("Hallo<br>Gruss"));
    EXPECT_EQ(scalar("SELECT sy_email FROM a_system WHERE sy_id = 1").toString(), QStringLiteral("o'neil@example.org"));
    EXPECT_EQ(prompts_->lastText(), QStringLiteral("Die Anfrage wurde erfolgreich verschickt."));
    QApplication::processEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmSupport")));
    // Opened again: the stored address, empty subject and message.
    auto* again = qobject_cast<SupportWindow*>(WindowRegistry::show(QStringLiteral("frmSupport")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->fromField()->text(), QStringLiteral("o'neil@example.org"));
    EXPECT_TRUE(again->subjectField()->text().isEmpty());
}

TEST_F(Support, NoConfirmationOrNoAnswerIsReportedAndTheWindowStays)
{
    struct Case { QByteArray reply; bool silent; };
    // The loopback server sends status 200 even with the text "Fehler 500", so the first case
    // fails only because the confirming sentence is missing. The second never gets an answer.
    for (const Case& c : {Case{"<html>Fehler 500</html>", false}, Case{"", true}}) {
        test::LoopbackServer server(c.reply, true, c.silent);
        setSupportEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
        // The short time-out is for the silent server alone; with an answering one it could run
        // out on a busy machine.
        setSupportTimeoutMs(c.silent ? 300 : 60000);
        SupportWindow w;
        prompts_->clear();
        EXPECT_FALSE(send(w, "a@b.de", "x", "y"));
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().startsWith(QStringLiteral("Anfrage kann nicht übertragen werden")));
        EXPECT_EQ(w.subjectField()->text(), QStringLiteral("x"));  // nothing typed is lost
        EXPECT_TRUE(w.submitButton()->isEnabled());
    }
    // An English user reads the failure and its reason in English.
    sql("UPDATE a_system SET sy_lgidx = 2");
    // The language is changed in the database row and in the shared state, and the cached texts
    // are dropped, all before the window is built.
    state().LanguageIndex = 2;
    mod_language::clearCache();
    test::LoopbackServer server("<html>Fehler 500</html>", true);
    setSupportEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    SupportWindow w;
    EXPECT_FALSE(send(w, "a@b.de", "x", "y"));
    EXPECT_EQ(prompts_->lastText(),
              QStringLiteral("The request could not be sent: The support server did not confirm the sending."));
}

TEST_F(Support, ClosingWhileARequestRunsGivesThePointerBack)
{
    test::LoopbackServer server("", true, true);
    setSupportEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    const int before = QApplication::overrideCursor() ? 1 : 0;
    auto* w = qobject_cast<SupportWindow*>(WindowRegistry::show(QStringLiteral("frmSupport")));
    ASSERT_NE(w, nullptr);
    w->subjectField()->setText(QStringLiteral("x"));
    w->submitButton()->click();
    w->submitButton()->click();  // a second click while it runs sends nothing more
    // The wait cursor shows that the request is really under way when the window is closed.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    w->close();
    // Closing deletes the window through a deferred event, which is delivered here by hand so that
    // the checks see the state after its destruction.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmSupport")));
    EXPECT_EQ(QApplication::overrideCursor() ? 1 : 0, before);
    // A request given up by closing the window must not bring up a message afterwards.
    EXPECT_EQ(prompts_->count(), 0);
}

}  // namespace
