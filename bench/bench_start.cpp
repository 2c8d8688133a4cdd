// The start of the program as a person sees it: the start-up window's load
// begins (the program has just been started), the start-up window is first
// painted, the file is open ("Skip Intro" can be clicked), and, "Skip Intro"
// clicked at once, the main window is painted. Measured on a file of the
// previous layout (version 2) holding 1,000 and 10,000 played tournaments,
// which the first start brings up to date, and on a current file of 1,000
// tournaments (a normal start).
//
// Reported as BM_Start/<file>/<tournaments>: the wall time to the main
// window, and in the counters `window_ms` (to the start-up window's first
// paint) and `open_ms` (to the file being open). The process's own start
// (the application object, the windows registered) comes before and is the
// same for every file.
//
// The history is one played knock-out round of 32 with its final placings
// and points, copied row by row (bench::copyTournament); the file of version 2 is the current file
// without what version 3 added, as the previous release left it.
#include "bench_support.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmsplash.h"
#include "foundation/window_registry.h"
#include "play_round.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace kordavin;
using kdb::Db;

namespace {

bool must(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "bench_start: %s failed: %s\n", what, qPrintable(Db::lastError()));
    return ok;
}

// Takes away what version 3 added: the rounds' flag that they keep their
// placings, the tables of what is due and the triggers that fill them.
bool toVersion2()
{
    QStringList triggers;
    auto names = Db::query(QStringLiteral("select name from sqlite_master where type = 'trigger' and name like "
                                          "'%placings%' order by name"));
    while (names && names->next())
        triggers << names->value(0).toString();
    QSqlDatabase c = Db::connection();
    QSqlQuery q(c);
    bool ok = true;
    for (const QString& t : std::as_const(triggers))
        ok = ok && q.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(t));
    for (const char* s : {"DROP INDEX Pokalanrunden_kept_scheme", "DROP TABLE a_placingsdue", "DROP TABLE a_schemedue",
                          "DROP TABLE a_schemerowsdue",
                          "DROP INDEX T_Tabelle_place",
                          "ALTER TABLE Pokalanrunden DROP COLUMN placingskept", "PRAGMA user_version = 2", "VACUUM"})
        ok = ok && q.exec(QString::fromLatin1(s));
    return ok;
}

// The file of `tournaments` played tournaments in the layout of version 2
// (`older`) or the current one, built once per run; its path.
QString fileFor(int tournaments, bool older)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<QTemporaryDir>> built;
    auto& dir = built[{tournaments, older}];
    if (!dir) {
        std::fprintf(stderr, "bench_start: building a file of %d tournaments%s...\n", tournaments,
                     older ? " in the layout of version 2" : "");
        dir = bench::openFreshDatabase();
        playround::PlayRoundOptions o;
        o.mode = QStringLiteral("KO");
        o.entrants = 32;
        o.seed = 7;
        const playround::PlayRoundResult r = playround::playRound(o);
        must(r.ok, "playing the pattern");
        // Points for every place, so that the placings carry them.
        must(Db::transaction([&] {
                 if (!Db::exec(QStringLiteral("insert into RLSchemahdr(shbez) values('Liga')")))
                     return false;
                 const qint64 scheme = Db::lastInsertId().toLongLong();
                 return Db::exec(QStringLiteral("with recursive p(n) as (select 1 union all select n + 1 from p "
                                                "where n < 32) insert into RLSchemapos(spshid, platz, anzsp, punkte) "
                                                "select ?, n, 32, 100 - n from p"),
                                 {scheme}) &&
                        Db::exec(QStringLiteral("update Pokalanrunden set rlschemaid = ? where Pokalanid = ?"),
                                 {scheme, r.pokalanId}) &&
                        Db::exec(QStringLiteral("update Pokalane set aktiv = 0 where Pokalanid = ?"), {r.pokalanId});
             }),
             "adding the points");
        // The entrants of the copies are the pattern's 32 players, in another order.
        must(Db::transaction([&] { return bench::copyTournament(r.pokalanId, tournaments - 1, 32); }),
             "copying the history");
        if (older)
            must(toVersion2(), "making the file of version 2");
        std::fprintf(stderr, "bench_start: %d tournaments, %lld placings\n",
                     Db::scalar(QStringLiteral("select count(*) from Pokalane")).toInt(),
                     Db::scalar(QStringLiteral("select count(*) from T_Tabelle")).toLongLong());
        Db::close();
    }
    return dir->filePath(QStringLiteral("pokalan_ml.db"));
}

// Changes the points of the scheme row the file's rounds place their first by,
// through a connection of its own, as a stock SQLite tool would.
bool changeASchemeRow(const QString& file)
{
    bool done = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_other"));
        other.setDatabaseName(file);
        if (other.open()) {
            QSqlQuery q(other);
            done = q.exec(QStringLiteral(
                       "update RLSchemapos set punkte = punkte + 1 where spid = (select p.spid from RLSchemapos p "
                       "join Pokalanrunden r on r.rlschemaid = p.spshid order by p.platz, p.spid limit 1)")) &&
                   q.numRowsAffected() == 1;
            other.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_other"));
    return done;
}

// Records when a window of a kind is first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    qint64 splash = -1;
    qint64 main = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            QWidget* w = static_cast<QWidget*>(o)->window();
            if (splash < 0 && qobject_cast<frmSplash*>(w))
                splash = clock_.nsecsElapsed();
            if (main < 0 && qobject_cast<DemoMDI*>(w))
                main = clock_.nsecsElapsed();
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

void BM_Start(benchmark::State& state)
{
    // 0: a current file, 1: a file of version 2, 2: a current file that another
    // program changed a scheme row of and that this program may only read.
    const int kind = int(state.range(0));
    const bool older = kind == 1;
    const int tournaments = int(state.range(1));
    bench::ensureApp();
    const QString original = fileFor(tournaments, older);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pokalan_ml.db"));
    registerAllWindows();
    frame::setQuitHandler([] {});
    double window = 0, open = 0;
    for (auto _ : state) {
        QFile::remove(file);
        QFile::copy(original, file);
        if (kind == 2) {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            if (!changeASchemeRow(file)) {
                state.SkipWithError("the scheme row could not be changed");
                break;
            }
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        Db::setDatabaseFile(file);
        QElapsedTimer clock;
        FirstPaint paints(clock);
        clock.start();
        QPointer<QWidget> splash = WindowRegistry::show(QStringLiteral("frmSplash"));
        const qint64 opened = clock.nsecsElapsed();
        if (!splash) {
            state.SkipWithError("the file did not open");
            break;
        }
        while (paints.splash < 0)
            QApplication::processEvents();
        static_cast<frmSplash*>(splash.data())->lblIntro_Click();
        while (paints.main < 0)
            QApplication::processEvents();
        state.SetIterationTime(double(paints.main) / 1e9);
        window += double(paints.splash) / 1e6;
        open += double(opened) / 1e6;
        if (DemoMDI* m = frame::mainWindow()) {
            m->unload();
            delete m;
        }
        WindowRegistry::closeAll();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Db::close();
    }
    const double n = double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.counters["window_ms"] = window / n;
    state.counters["open_ms"] = open / n;
    state.SetLabel(kind == 1 ? "version 2" : kind == 2 ? "current, read-only, a scheme row changed" : "current");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}
BENCHMARK(BM_Start)
    ->ArgNames({"kind", "tournaments"})
    ->Args({1, 1000})
    ->Args({1, 10000})
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({2, 10000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
