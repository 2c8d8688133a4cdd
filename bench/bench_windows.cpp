// Opening and filling every list window of the program, as the menus and the
// desks open them, on databases of an empty history, 1,000 and 10,000 played
// tournaments (or the sizes --sizes=0,1000,100000 names); each with 10,000
// players. Reported per window and history size as `<window>/<tournaments>`
// (for example frmPokalane/10000):
// the wall time of one opening (the window is created, loads, fills and is
// painted once) and, in the counters, the first opening's (`first_ms`: the
// first on this database in the run), the peak memory the opening took
// (`peak_MB`, the rise of the process's resident high-water mark) and what
// stayed once the window was closed again (`kept_MB`). Beside them:
// frmRLEinzel_after_frmKOTabelle/<tournaments>, the single ranking opened
// right after the final table was looked at; and typing in the tournament
// administration's list to find a row (frmPokalane_find in the name column,
// with its floor frmPokalane_find_statement; frmPokalane_find_col<n> in the
// columns 0, 4 and 19, with their floor frmPokalane_find_cells_statement).
//
// The databases are built once per run, only for the sizes the filter asks
// for. The current work (the rounds the step windows show) is played through
// the program's own functions; the history is one played tournament (a
// round-robin round of 32 in 4 groups and a knock-out round of 32 with its
// final placings) copied row by row, its players spread over the master data.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "app/register_windows.h"
#include "play_round.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/rankings_data.h"
#include "setup/control_desk.h"
#include "setup/frm_pokalane.h"
#include "foundation/flexgrid.h"
#include "foundation/seams.h"
#include "setup/setup_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QFile>
#include <QSqlDriver>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>
#include <memory>

using namespace kordavin;
using kdb::Db;

namespace {

constexpr int kPlayers = 10000;
constexpr int kMachines = 24;

// What the step windows are opened for.
struct Current {
    qint32 rr = 0;      // a round-robin round of 128 entrants in 16 groups, played
    qint32 ko = 0;      // a knock-out round of 64, played, with coin money; round 2 open for entries
    qint64 single = 0;  // ranking lists over the played tournaments
    qint64 team = 0;
};

struct Built {
    std::unique_ptr<QTemporaryDir> dir;
    Current cur;
};

std::map<int, Built>& databases()
{
    static std::map<int, Built> m;
    return m;
}

bool must(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "bench_windows: %s failed: %s\n", what, qPrintable(Db::lastError()));
    return ok;
}

qint32 play(const QString& mode, int entrants, int groups, quint32 seed)
{
    playround::PlayRoundOptions o;
    o.mode = mode;
    o.entrants = entrants;
    o.groups = groups;
    o.seed = seed;
    const playround::PlayRoundResult r = playround::playRound(o);
    if (!r.ok)
        std::fprintf(stderr, "bench_windows: playing %s %d failed: %s\n", qPrintable(mode), entrants,
                     qPrintable(r.message));
    return r.pokalanId;
}

void addList(const QString& name, int discipline, const QVariantList& tournaments, Current& cur)
{
    Db::exec(QStringLiteral("insert into R_Ranglistenhdr(rlbez, rldisziplin) values(?, ?)"), {name, discipline});
    const qint64 rlid = Db::lastInsertId().toLongLong();
    for (const QVariant& p : tournaments)
        Db::exec(QStringLiteral("insert into R_Ranglistendet(rlid, rlbez, rldisziplin, Pokalanid, Pokalanbezeichnung) "
                                "select ?, ?, ?, Pokalanid, Pokalanbezeichnung from Pokalane where Pokalanid = ?"),
                 {rlid, name, discipline, p});
    (discipline == 1 ? cur.single : cur.team) = rlid;
}

Built build(int tournaments)
{
    Built b;
    b.dir = bench::openFreshDatabase();
    std::fprintf(stderr, "bench_windows: building the database with %d played tournaments...\n", tournaments);
    Current& c = b.cur;
    c.rr = play(QStringLiteral("RR"), 128, 16, 3);
    c.ko = play(QStringLiteral("KO"), 64, 0, 5);
    // The history's pattern: a played round robin and a played knock-out.
    const qint32 pattern = play(QStringLiteral("KO"), 32, 0, 7);
    const qint32 rrPattern = play(QStringLiteral("RR"), 32, 4, 11);
    Db::transaction([&] {
        for (const char* t : {"Pokalanrunden", "T_Spieler", "T_Automaten", "T_Gruppen", "T_KOSchema", "T_RRSchema",
                              "T_Tabelle"})
            if (!Db::exec(QStringLiteral("update %1 set Pokalanid = ?, Rundenid = Rundenid + 1 where Pokalanid = ?")
                              .arg(QLatin1String(t)),
                          {pattern, rrPattern}))
                return false;
        return Db::exec(QStringLiteral("delete from Pokalane where Pokalanid = ?"), {rrPattern});
    });
    // The knock-out of the current tournament charges coin money, keeps the
    // time and takes entries into a second round.
    Db::transaction([&] {
        return Db::exec(QStringLiteral("update Pokalane set spielg = -1, spielgr = -1, zeitmgm = -1 where "
                                       "Pokalanid = ?"),
                        {c.ko}) &&
               Db::exec(QStringLiteral("update Pokalanrunden set ewspiele = 2, ewbetrag = 1 where Pokalanid in (?, ?)"),
                        {c.ko, c.rr}) &&
               Db::exec(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, "
                                       "Spieler, rlschemaid) select Pokalanid, 2, 'Finalrunde', 'KO', 32, rlschemaid "
                                       "from Pokalanrunden where Pokalanid = ? and Rundenid = 1"),
                        {c.ko});
    });
    // Master data: 10,000 players in 40 clubs and 120 teams, 24 machines.
    Db::transaction([&] {
        const int have = Db::scalar(QStringLiteral("select count(*) from Spieler")).toInt();
        const QString k = QStringLiteral("with recursive k(i) as (select %1 union all select i + 1 from k where i < %2) ")
                              .arg(have + 1)
                              .arg(kPlayers);
        return Db::exec(QStringLiteral("insert into Vereine(v_name, v_namek) ") +
                        QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < 40) "
                                       "select 'Dartclub ' || i, 'DC' || i from k ORDER BY i")) &&
               Db::exec(QStringLiteral("insert into Teams(t_name, t_namek) ") +
                        QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < 120) "
                                       "select 'Team ' || i, 'T' || i from k ORDER BY i")) &&
               Db::exec(QStringLiteral("insert into Spieler(m_nname, m_vname, m_passnr, m_evid, m_evname, m_teamid, "
                                       "m_teamname, m_plz, m_ort) ") +
                        k +
                        QStringLiteral("select 'Spieler' || (i * 7919 % 9973), 'Vorname' || (i % 37), i * 13, "
                                       "i % 40 + 1, 'Dartclub ' || (i % 40 + 1), i % 120 + 1, 'Team ' || (i % 120 + 1), "
                                       "10000 + i * 7 % 89999, 'Ort ' || (i % 50) from k ORDER BY i")) &&
               Db::exec(QStringLiteral("insert into Automaten(a_desc, a_available) ") +
                        QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < %1) "
                                       "select 'Automat ' || (i + 100), -1 from k ORDER BY i")
                            .arg(kMachines));
    });
    // The history: the pattern and its copies; none of them active.
    Db::transaction([&] {
        if (tournaments == 0)
            return Db::exec(QStringLiteral("delete from Pokalane where Pokalanid = ?"), {pattern}) &&
                   [&] {
                       for (const char* t : {"Pokalanrunden", "T_Spieler", "T_Automaten", "T_Gruppen", "T_KOSchema",
                                             "T_RRSchema", "T_Tabelle"})
                           if (!Db::exec(QStringLiteral("delete from %1 where Pokalanid = ?").arg(QLatin1String(t)),
                                         {pattern}))
                               return false;
                       return true;
                   }();
        return Db::exec(QStringLiteral("update Pokalane set aktiv = 0 where Pokalanid = ?"), {pattern}) &&
               must(bench::copyTournament(pattern, tournaments - 1, kPlayers), "copying the history") &&
               // The names' sort keys, as the program's saves leave them.
               must(setup::keyTournamentNames(), "keying the names");
    });
    // Ranking lists over the current knock-out and up to 1,000 tournaments
    // of the history.
    Db::transaction([&] {
        QVariantList counted{c.ko};
        for (int i = 0; i < qMin(tournaments, 1000); ++i)
            counted << pattern + i;
        addList(QStringLiteral("Einzel-Rangliste"), 1, counted, c);
        addList(QStringLiteral("Team-Rangliste"), 3, counted, c);
        return true;
    });
    // The rankings as an earlier run of the program left them, shown once.
    rankings::rebuildSingleRanking(c.single);
    rankings::rebuildTeamRanking(c.team);
    Db::exec(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "bench_windows: %d tournaments, %lld placings, %lld players\n",
                 Db::scalar(QStringLiteral("select count(*) from Pokalane")).toInt(),
                 Db::scalar(QStringLiteral("select count(*) from T_Tabelle")).toLongLong(),
                 Db::scalar(QStringLiteral("select count(*) from Spieler")).toLongLong());
    return b;
}

const Current& useDatabase(int tournaments)
{
    static int open = -1;
    auto& dbs = databases();
    if (dbs.find(tournaments) == dbs.end())
        dbs.emplace(tournaments, build(tournaments));
    if (open != tournaments) {
        Db::close();
        Db::setDatabaseFile(dbs[tournaments].dir->filePath(QStringLiteral("pokalan_ml.db")));
        Db::open();
        open = tournaments;
    }
    return dbs[tournaments].cur;
}

// ---------------------------------------------------------------- memory

qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray want = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(want))
            return line.mid(want.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---------------------------------------------------------------- windows

enum class For { Nothing, RoundRobin, KnockOut, KnockOutEntries, SingleList, TeamList };

struct WindowCase {
    const char* name;
    For what;
    int gruppe;
};

const WindowCase kWindows[] = {
    {"frmSpieler", For::Nothing, 0},
    {"frmTeams", For::Nothing, 0},
    {"frmVereine", For::Nothing, 0},
    {"frmAutomaten", For::Nothing, 0},
    {"frmPokalane", For::Nothing, 0},
    {"frmControlDesk", For::Nothing, 0},
    {"frmSpieler_T", For::KnockOutEntries, 0},
    {"frmSpieleruebern_T", For::KnockOutEntries, 0},
    {"frmAutomaten_T", For::KnockOutEntries, 0},
    {"frmGruppen", For::RoundRobin, 0},
    {"frmRRSpielplan", For::RoundRobin, 1},
    {"frmRRSpieler", For::RoundRobin, 0},
    {"frmRREingabe", For::RoundRobin, 1},
    {"frmRRTabellen", For::RoundRobin, 1},
    {"frmEinwurfRR", For::RoundRobin, 0},
    {"frmKOGames", For::KnockOut, 1},
    {"frmKOGamesList1", For::KnockOut, 2},
    {"frmKOTabelle", For::KnockOut, 0},
    {"frmEinwurf", For::KnockOut, 0},
    {"frmRanglistenPunkte", For::Nothing, 0},
    {"frmRanglisten", For::Nothing, 0},
    {"frmRLDesk", For::Nothing, 0},
    {"frmRLEinzel", For::SingleList, 0},
    {"frmRLTeam", For::TeamList, 0},
    {"frmEinzelrangliste", For::KnockOut, 0},
    {"frmTeamrangliste", For::KnockOut, 0},
};

void select(const WindowCase& w, const Current& c)
{
    auto& d = state().desk;
    d.CurrentPokalanId = QStringLiteral("0");
    d.CurrentRundenId = QStringLiteral("0");
    d.CurrentGruppe = QString::number(w.gruppe);
    d.DeskSlot = QStringLiteral("1");
    d.DeskCaption = QString::fromLatin1(w.name) + QStringLiteral(" - Bench / Runde");
    switch (w.what) {
    case For::Nothing:
        break;
    case For::RoundRobin:
        d.CurrentPokalanId = QString::number(c.rr);
        d.CurrentRundenId = QStringLiteral("1");
        break;
    case For::KnockOut:
        d.CurrentPokalanId = QString::number(c.ko);
        d.CurrentRundenId = QStringLiteral("1");
        break;
    case For::KnockOutEntries:
        d.CurrentPokalanId = QString::number(c.ko);
        d.CurrentRundenId = QStringLiteral("2");
        break;
    case For::SingleList:
        d.CurrentPokalanId = QString::number(c.single);
        break;
    case For::TeamList:
        d.CurrentPokalanId = QString::number(c.team);
        break;
    }
}

QWidget* openWindow(const QString& name)
{
    QWidget* w = WindowRegistry::show(name);
    QApplication::processEvents();  // laid out and painted
    return w;
}

void closeWindow(const QString& name)
{
    WindowRegistry::close(name);
    WindowRegistry::closeAll();  // what a window opened along with it
    bench::settle();
}

void measureWindow(benchmark::State& st, const WindowCase& wc, int tournaments)
{
    const Current& c = useDatabase(tournaments);
    const QString name = QString::fromLatin1(wc.name);
    // Google Benchmark calls this function more than once: the first opening
    // is the first of the whole run, kept across those calls.
    static std::map<std::string, double> firstOpening;
    const std::string key = wc.name + std::string("/") + std::to_string(tournaments);
    for (auto _ : st) {
        select(wc, c);
        QElapsedTimer opening;
        opening.start();
        QWidget* w = openWindow(name);
        firstOpening.emplace(key, double(opening.nsecsElapsed()) / 1e6);
        st.PauseTiming();
        if (!w) {
            st.SkipWithError("the window did not open");
            break;
        }
        closeWindow(name);
        st.ResumeTiming();
    }
    st.counters["first_ms"] = firstOpening[key];
    // One more opening for the memory it takes and keeps.
    bench::settle();
    malloc_trim(0);
    const qint64 before = statusKb("VmRSS");
    resetPeak();
    select(wc, c);
    openWindow(name);
    const qint64 peak = statusKb("VmHWM");
    closeWindow(name);
    malloc_trim(0);
    const qint64 after = statusKb("VmRSS");
    st.counters["peak_MB"] = double(peak - before) / 1024.0;
    st.counters["kept_MB"] = double(after - before) / 1024.0;
}

// The single ranking opened right after the round's final table was looked
// at, as an organiser goes from the one to the other: the final table (not
// timed) and then the ranking (timed) in every iteration. Before the loop
// both are opened once, so that what the run starts from is what such a look
// leaves behind. `first_ms`: the first timed opening.
void measureRankingAfterFinalTable(benchmark::State& st, int tournaments)
{
    const Current& c = useDatabase(tournaments);
    const WindowCase table{"frmKOTabelle", For::KnockOut, 0};
    const WindowCase ranking{"frmRLEinzel", For::SingleList, 0};
    const auto look = [&c](const WindowCase& wc) {
        select(wc, c);
        openWindow(QString::fromLatin1(wc.name));
        closeWindow(QString::fromLatin1(wc.name));
    };
    look(table);
    look(ranking);
    double first = -1;
    for (auto _ : st) {
        st.PauseTiming();
        look(table);
        select(ranking, c);
        st.ResumeTiming();
        QElapsedTimer opening;
        opening.start();
        QWidget* w = openWindow(QString::fromLatin1(ranking.name));
        if (first < 0)
            first = double(opening.nsecsElapsed()) / 1e6;
        st.PauseTiming();
        if (!w) {
            st.SkipWithError("the window did not open");
            break;
        }
        closeWindow(QString::fromLatin1(ranking.name));
        st.ResumeTiming();
    }
    st.counters["first_ms"] = first;
}

// What the statements the tournament administration's list reads its order
// with cost in SQLite alone: each run to its last row, every column read as
// SQLite hands it over (text as UTF-8), nothing kept. The window's fill is
// measured against this; the rows themselves are read a screen at a time.
void measurePokalaneStatements(benchmark::State& st, int tournaments)
{
    useDatabase(tournaments);
    bench::readStatementsAlone(
        st, {"select Pokalanid, id from Pokalanrunden ORDER BY Pokalanid, Rundenid, id",
             "select Pokalanid, GERMANKEY(Pokalanbezeichnung) from Pokalane WHERE Pokalansortkey IS NULL ORDER BY "
             "Pokalanid",
             "select Pokalanid from Pokalane ORDER BY Pokalansortkey, Pokalanid"});
}

// The tournament administration's list scrolled from its top to its end in
// 100 jumps of the scroll bar, each until its rows show (read and painted):
// the time of the whole walk, and in the counters the longest single jump
// (`max_step_ms`).
void measurePokalaneScroll(benchmark::State& st, int tournaments)
{
    const Current& c = useDatabase(tournaments);
    const QString name = QStringLiteral("frmPokalane");
    for (auto _ : st) {
        st.PauseTiming();
        select(kWindows[4], c);
        auto* w = qobject_cast<PokalaneWindow*>(openWindow(name));
        if (!w) {
            st.SkipWithError("the window did not open");
            break;
        }
        QScrollBar* bar = w->grid()->verticalScrollBar();
        st.ResumeTiming();
        qint64 longest = 0;
        constexpr int kJumps = 100;
        for (int i = 1; i <= kJumps; ++i) {
            QElapsedTimer step;
            step.start();
            bar->setValue(int(qint64(bar->maximum()) * i / kJumps));
            // What the jump leaves to do: the rows in view read, the view
            // painted.
            QApplication::processEvents();
            w->grid()->viewport()->repaint();
            longest = qMax(longest, step.nsecsElapsed());
        }
        st.PauseTiming();
        const QAbstractItemModel* m = w->grid()->model();
        if (m->data(m->index(w->grid()->TopRow() - 1, 2)).toString().isEmpty()) {
            st.SkipWithError("the rows in view were not read");
            break;
        }
        st.counters["max_step_ms"] = double(longest) / 1e6;
        closeWindow(name);
        st.ResumeTiming();
    }
}

// The name of the list's last tournament: typing it from the first row finds
// a row that no page read when the list opened holds.
QString lastTournamentName()
{
    const std::vector<setup::ListKey> keys = setup::pokalaneListKeys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (it->isTournament())
            return Db::scalar(QStringLiteral("select Pokalanbezeichnung from Pokalane where Pokalanid = ?"),
                              {it->Pokalanid})
                .toString();
    return {};
}

// Typing in the tournament administration's list from its first row: in the
// name column (`col` 2) the name of the list's last tournament, key by key in
// quick succession (each key a search of its own, until the row shows); in
// another column a text no row begins with, so that every row is compared.
// The time of all keys, and in the counters the slowest key (`max_key_ms`).
void measurePokalaneFind(benchmark::State& st, int tournaments, int col)
{
    const Current& c = useDatabase(tournaments);
    const QString name = QStringLiteral("frmPokalane");
    const QString typed = col == 2 ? lastTournamentName() : QStringLiteral("x");
    QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
    Clock::setNow([&now] { return now; });
    for (auto _ : st) {
        st.PauseTiming();
        select(kWindows[4], c);
        auto* w = qobject_cast<PokalaneWindow*>(openWindow(name));
        if (!w || typed.isEmpty()) {
            st.SkipWithError("the window did not open");
            break;
        }
        FlexGrid* g = w->grid();
        g->setCurrentIndex(g->model()->index(0, col));
        now = now.addSecs(10);  // a pause: typing begins anew
        st.ResumeTiming();
        qint64 slowest = 0;
        for (const QChar key : typed) {
            QElapsedTimer step;
            step.start();
            g->keyboardSearch(QString(key));
            QApplication::processEvents();
            g->viewport()->repaint();
            slowest = qMax(slowest, step.nsecsElapsed());
        }
        st.PauseTiming();
        if (col == 2 ? g->TextMatrix(g->Row(), 2) != typed : g->Row() != 1) {
            st.SkipWithError("typing did not find the row");
            break;
        }
        st.counters["max_key_ms"] = double(slowest) / 1e6;
        closeWindow(name);
        st.ResumeTiming();
    }
    Clock::setNow({});
}

// A search's statements in SQLite alone on the program's connection, each
// run to its last row with every value read as text (`pattern` bound to
// the first value where a statement takes one), at every iteration.
void runStatementsAlone(benchmark::State& st, std::initializer_list<const char*> statements,
                        const QByteArray& pattern = {})
{
    const QVariant handle = Db::connection().driver()->handle();
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    for (auto _ : st) {
        qint64 sum = 0;
        for (const char* sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_text(stmt, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c)
                    sum += sqlite3_column_bytes(stmt, c);
            sqlite3_finalize(stmt);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The floor of the search in the name column: its statements for the whole
// name typed, in SQLite alone, run to their last row.
void measurePokalaneFindStatement(benchmark::State& st, int tournaments)
{
    useDatabase(tournaments);
    const QString typed = lastTournamentName();
    runStatementsAlone(
        st,
        {"select Pokalanid, Pokalanbezeichnung from Pokalane WHERE Pokalanbezeichnung LIKE ?1 ESCAPE '\\' "
         "ORDER BY Pokalanbezeichnung COLLATE NOCASE, Pokalanid",
         "select Pokalanid, Pokalanbezeichnung from Pokalane WHERE typeof(Pokalanbezeichnung) <> 'text' OR "
         "length(CAST(Pokalanbezeichnung AS BLOB)) <> length(Pokalanbezeichnung) ORDER BY Pokalanid"},
        (typed.toCaseFolded() + QLatin1Char('%')).toUtf8());
}

// The floor of the search in another column than the name: the two
// statements it reads every tournament's and every round's row by, in
// SQLite alone, run to their last row.
void measurePokalaneFindCellsStatement(benchmark::State& st, int tournaments)
{
    useDatabase(tournaments);
    runStatementsAlone(
        st, {"select Pokalanid, Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, zeitmgm from Pokalane "
             "ORDER BY 1",
             "select id, Pokalanid, Rundenid, Rundenbezeichnung, Disziplin, Modus, rlschemaid, rlschemabez, "
             "Gewinnspiele, Gewinnsaetze, Gruppen, Spieler, weiter, SetzVerein, SetzTeam, dvdifp, dvdifg, dvwong, "
             "referee, refall, startgeld, ewspiele, ewbetrag, gestartet from Pokalanrunden ORDER BY 1"});
}

}  // namespace

int main(int argc, char** argv)
{
    bench::keepPlatformNotesOut();
    bench::ensureApp();
    registerAllWindows();
    state().FieldCapacity = 64;
    // --sizes=0,1000,10000 (the default) names the history sizes to build
    // and measure; larger ones (100000) are built the same way, by copying.
    const std::vector<int> sizes = bench::takeSizes(argc, argv, {0, 1000, 10000});
    benchmark::Initialize(&argc, argv);
    for (int tournaments : sizes) {
        // A benchmark "<name>/<tournaments>" that runs `measure` on that history.
        const auto add = [tournaments](const std::string& name, std::function<void(benchmark::State&, int)> measure) {
            benchmark::RegisterBenchmark((name + "/" + std::to_string(tournaments)).c_str(),
                                         [measure, tournaments](benchmark::State& st) { measure(st, tournaments); })
                ->Unit(benchmark::kMillisecond);
        };
        for (const WindowCase& w : kWindows)
            add(w.name, [&w](benchmark::State& st, int t) { measureWindow(st, w, t); });
        add("frmRLEinzel_after_frmKOTabelle", measureRankingAfterFinalTable);
        add("frmPokalane_scroll", measurePokalaneScroll);
        add("frmPokalane_statements", measurePokalaneStatements);
        add("frmPokalane_find", [](benchmark::State& st, int t) { measurePokalaneFind(st, t, 2); });
        add("frmPokalane_find_statement", measurePokalaneFindStatement);
        // The other columns by kind: a number (the column the list begins
        // in), the mode, the points scheme's name.
        for (const int col : {0, 4, 19})
            add("frmPokalane_find_col" + std::to_string(col),
                [col](benchmark::State& st, int t) { measurePokalaneFind(st, t, col); });
        add("frmPokalane_find_cells_statement", measurePokalaneFindCellsStatement);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::close();
    return 0;
}
