// The maintenance windows worked with rubbish in every field and every button
// pressed twice; the two that talk to a server talk to one on 127.0.0.1 that
// never answers.
#include "loopback_server.h"
#include "maintenance/daytime.h"
#include "maintenance/register.h"
#include "maintenance/support_request.h"
#include "test_support.h"

#include "../results/poke_windows.h"

#include <QApplication>
#include <QNetworkProxy>

namespace kordavin::test {
namespace {

class HostileMaintenance : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        register_maintenance_windows();
    }
    void TearDown() override
    {
        maintenance::setSupportEndpoint({});
        maintenance::setTimeServer({}, 0);
        DbFixture::TearDown();
    }
};

TEST_F(HostileMaintenance, EveryWindowSurvivesRubbishAndImpatience)
{
    LoopbackServer silent("", true, true);
    maintenance::setSupportEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
    maintenance::setTimeServer(QStringLiteral("127.0.0.1"), silent.port());
    // The rows go in against their sort order, Platz 2 before Platz 1, so that a reorganisation
    // has to swap them.
    sql("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Platz, Nachname) VALUES (1, 1, 2, 'O''Brien')");
    sql("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Platz, Nachname) VALUES (1, 1, 1, 'Müßig')");
    for (const QString& name : {QStringLiteral("frmDBReorg"), QStringLiteral("frmDBNull"), QStringLiteral("frmSupport"),
                                QStringLiteral("Uhr"), QStringLiteral("frmISSFiles")})
        for (const QString& rubbish : rubbishTexts())
            pokeWindow(name, rubbish);
    // A wait cursor set by one of the windows has to be taken back as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Müßig now comes first by id although O'Brien was inserted first: the reorganisation really
    // ran, and umlauts and quote came through it.
    EXPECT_EQ(scalar("SELECT group_concat(Nachname, '|') FROM (SELECT Nachname FROM T_Tabelle ORDER BY id)").toString(),
              QStringLiteral("Müßig|O'Brien"));
    // The sender's address is stored as typed, and the last rubbish text poked into the windows is
    // the one that remains.
    EXPECT_EQ(scalar("SELECT sy_email FROM a_system WHERE sy_id = 1").toString(), rubbishTexts().last());
}

}  // namespace
}  // namespace kordavin::test
