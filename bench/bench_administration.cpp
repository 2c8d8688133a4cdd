// The tournament administration's first screen on a history of 0, 1,000,
// 10,000 and 100,000 tournaments (or the sizes --sizes=0,1000 names), each
// with two rounds, named as clubs name them: umlauts, ß, particles, mixed
// case. `frmPokalane/<tournaments>`: the window created, its list's order
// and first page read and the window painted once (its closing not timed;
// `first_ms`: the first opening of the run). Beside it its floor,
// `frmPokalane_floor/<tournaments>`: the statements that read the list's
// order and the rows of its first page, in SQLite alone on the program's
// connection, every row to its end with every value read, nothing kept.
#include "bench_support.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "setup/frm_pokalane.h"
#include "setup/setup_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace kordavin;
using kdb::Db;

namespace {

// A tournament's name as a club might give it, from its number: an event,
// a place or a name (with umlauts, ß, particles), a year; some all in
// capitals or small letters.
QString germanName(int n)
{
    static const char* const kEvents[] = {
        "Frühjahrsturnier", "Großer Preis", "Vereinsmeisterschaft", "Stadtmeisterschaft", "Pokal",
        "Herbst-Cup",       "Ü40-Turnier",  "Jugendturnier",        "Mixed-Doppel",       "Kneipenliga",
        "Weihnachtsturnier", "Oster-Open",  "Sommerfest",           "Straßenfest-Cup",    "Nachtturnier"};
    static const char* const kWho[] = {
        "von der Heide", "Müller",      "Schäfer",     "Weiß",       "Köln",        "Düsseldorf", "de Vries",
        "ter Horst",     "zur Linde",   "Bären",       "Öhringen",   "Überlingen",  "Lübeck",     "Gießen",
        "van den Berg",  "Jäger",       "Fuß",         "Groß-Gerau", "Ärzteverein", "Dartclub Nord",
        "DC Zwölf",      "Oberstraße",  "Bürgerhaus",  "Zum Löwen",  "Eß-Bar"};
    constexpr int kEventCount = int(std::size(kEvents));
    constexpr int kWhoCount = int(std::size(kWho));
    QString name = QString::fromUtf8(kEvents[n % kEventCount]) + QLatin1Char(' ') +
                   QString::fromUtf8(kWho[(n / kEventCount) % kWhoCount]) + QLatin1Char(' ') +
                   QString::number(2000 + (n / (kEventCount * kWhoCount)) % 27) + QStringLiteral(" #") +
                   QString::number(n / (kEventCount * kWhoCount * 27));
    if (n % 7 == 3)
        name = name.toUpper();
    else if (n % 11 == 5)
        name = name.toLower();
    return name;
}

std::map<int, std::unique_ptr<QTemporaryDir>>& databases()
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> m;
    return m;
}

std::unique_ptr<QTemporaryDir> build(int tournaments)
{
    std::unique_ptr<QTemporaryDir> dir = bench::openFreshDatabase();
    std::fprintf(stderr, "bench_administration: building %d tournaments...\n", tournaments);
    Db::transaction([&] {
        for (int n = 0; n < tournaments; ++n)
            if (!Db::exec(QStringLiteral("insert into Pokalane(Pokalanbezeichnung) values(?)"), {germanName(n)}))
                return false;
        return Db::exec(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) "
                                       "select Pokalanid, r.n, 'Runde ' || r.n, 'KO' from Pokalane, "
                                       "(select 1 as n union all select 2) r")) &&
               setup::keyTournamentNames();  // as the program's saves leave the names
    });
    Db::exec(QStringLiteral("ANALYZE"));
    return dir;
}

void useDatabase(int tournaments)
{
    static int open = -1;
    auto& dbs = databases();
    if (dbs.find(tournaments) == dbs.end())
        dbs.emplace(tournaments, build(tournaments));
    if (open != tournaments) {
        WindowRegistry::closeAll();
        Db::close();
        Db::setDatabaseFile(dbs[tournaments]->filePath(QStringLiteral("pokalan_ml.db")));
        Db::open();
        open = tournaments;
    }
}

void measureFirstScreen(benchmark::State& st, int tournaments)
{
    useDatabase(tournaments);
    const QString name = QStringLiteral("frmPokalane");
    double first = -1;
    for (auto _ : st) {
        QElapsedTimer opening;
        opening.start();
        QWidget* w = WindowRegistry::show(name);
        QApplication::processEvents();  // laid out and painted
        if (first < 0)
            first = double(opening.nsecsElapsed()) / 1e6;
        st.PauseTiming();
        auto* admin = qobject_cast<PokalaneWindow*>(w);
        if (!admin || (tournaments > 0 && admin->grid()->TextMatrix(1, 2).isEmpty())) {
            st.SkipWithError("the window did not show its first rows");
            break;
        }
        WindowRegistry::closeAll();
        bench::settle();
        st.ResumeTiming();
    }
    st.counters["first_ms"] = first;
}

// The floor: the list's order and its first page (the rows a maximised
// window shows at once), in SQLite alone.
void measureFloor(benchmark::State& st, int tournaments)
{
    useDatabase(tournaments);
    bench::readStatementsAlone(
        st, {"select Pokalanid, id from Pokalanrunden ORDER BY Pokalanid, Rundenid, id",
             "select Pokalanid, GERMANKEY(Pokalanbezeichnung) from Pokalane WHERE Pokalansortkey IS NULL ORDER BY "
             "Pokalanid",
             "select Pokalanid from Pokalane ORDER BY Pokalansortkey, Pokalanid",
             "select Pokalanid, Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, zeitmgm from Pokalane "
             "ORDER BY Pokalansortkey, Pokalanid LIMIT 40",
             "select * from Pokalanrunden WHERE Pokalanid IN (select Pokalanid from Pokalane ORDER BY "
             "Pokalansortkey, Pokalanid LIMIT 40) ORDER BY id"});
}

}  // namespace

int main(int argc, char** argv)
{
    bench::keepPlatformNotesOut();
    bench::ensureApp();
    registerAllWindows();
    const std::vector<int> sizes = bench::takeSizes(argc, argv, {0, 1000, 10000, 100000});
    benchmark::Initialize(&argc, argv);
    for (int tournaments : sizes) {
        benchmark::RegisterBenchmark(("frmPokalane/" + std::to_string(tournaments)).c_str(),
                                     [tournaments](benchmark::State& st) { measureFirstScreen(st, tournaments); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("frmPokalane_floor/" + std::to_string(tournaments)).c_str(),
                                     [tournaments](benchmark::State& st) { measureFloor(st, tournaments); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WindowRegistry::closeAll();
    Db::close();
    return 0;
}
