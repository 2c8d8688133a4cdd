// The two sheets of a double knock-out round of 64 places: the refresh of
// the winners' sheet (81 games) and of the losers' sheet (48 games, with the
// placings and the coin list), saving a game of the winners' sheet whose
// loser goes across to the losers' sheet, and printing the winners' sheet
// onto a PDF page; on an otherwise empty database and on one that holds
// 1,000 and 10,000 played 64-place tournaments (the print on the empty one).
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/printwindow.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/bracket_window_print.h"
#include "knockout/engine.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kordavin;
using namespace kordavin::knockout;
using kdb::Db;

namespace {

// The games of both sheets copied from the templates, the first round of
// the winners' sheet filled with the round's players `first` + 1 .. 64.
void copySheets(const QString& pokalane, const QString& first, const QString& played)
{
    for (const char* sheet : {"61", "60"})
        Db::exec(QStringLiteral("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, "
                                "Spielerid2, Nachname2, Games1, Games2, Beginn, Ende, Spielid_Gewinner, "
                                "Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, schedule) "
                                "select k.Pokalanid, 1, %1, d.Spielid, "
                                "case when %1 = 61 and d.Spielid <= 32 then %2 + 2 * d.Spielid - 1 else 0 end, "
                                "case when %1 = 61 and d.Spielid <= 32 then 'Name' || (2 * d.Spielid - 1) else '' end, "
                                "case when %1 = 61 and d.Spielid <= 32 then %2 + 2 * d.Spielid else 0 end, "
                                "case when %1 = 61 and d.Spielid <= 32 then 'Name' || (2 * d.Spielid) else '' end, "
                                "%3, d.Spielid_Gewinner, d.Spielid_Verlierer, d.Tabelle_Gewinner, "
                                "d.Tabelle_Verlierer, d.Spielid, '15:00:00' from %4 k, DKOSchema%1 d")
                     .arg(QLatin1String(sheet), first, played, pokalane));
}

// `tournaments` tournaments, each with one double knock-out round of 64
// players played to its end (the games' players stand for the real ones),
// and the final table with points.
void addHistory(int tournaments)
{
    Db::transaction([&] {
        bench::addPlayedDoubleKoTournaments(tournaments, 64, 60);
        copySheets(QStringLiteral("(select * from Pokalane where aktiv = 0)"),
                   QStringLiteral("100000 + k.Pokalanid * 64"), QStringLiteral("3, 1, '10:00:00', '10:20:00'"));
        Db::exec("update T_KOSchema set Spielerid1 = 100000 + Pokalanid * 64 + 1 + Spielid % 64, Nachname1 = 'Spieler', "
                 "Spielerid2 = 100000 + Pokalanid * 64 + 1 + (Spielid + 31) % 64, Nachname2 = 'Spieler' "
                 "where Pokalanid in (select Pokalanid from Pokalane where aktiv = 0) and Spielerid1 = 0");
        return true;
    });
}

// The round that is measured: 64 entrants with referees, a start fee, coin
// money and time management; the first round, half the first losers'
// round and half the second round played, so that both sheets hold players
// and eight of them a placing.
qint32 addMeasuredRound()
{
    const qint32 pokalanId = bench::addDoubleKoRound(64, 8);
    copySheets(QStringLiteral("(select %1 as Pokalanid)").arg(pokalanId), QStringLiteral("900000"),
               QStringLiteral("0, 0, '00:00:00', '00:00:00'"));
    const RoundSettings s = loadRoundSettings(pokalanId, 1);
    const auto play = [&](qint32 first, qint32 last) {
        for (qint32 game = first; game <= last; ++game)
            bench::saveResult({{pokalanId, 1, 61}, game}, s, game % 3 != 0);
    };
    play(1, 32);
    play(33, 40);
    play(49, 56);
    return pokalanId;
}

qint32 g_pokalan = 0;

void prepare(int tournaments)
{
    if (bench::reopenFor(tournaments, addHistory))
        g_pokalan = addMeasuredRound();
}

void BM_Dko64SaveAcrossTheSheets(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::storePlacings({g_pokalan, 1, 61}, st.range(1) != 0);
    const RoundSettings s = loadRoundSettings(g_pokalan, 1);
    bool slotOne = true;
    for (auto _ : st) {
        // Game 57 and its correction: its loser goes to game 73 of the
        // losers' sheet, its winner to game 93; they change places each time.
        benchmark::DoNotOptimize(bench::saveResult({{g_pokalan, 1, 61}, 57}, s, slotOne));
        slotOne = !slotOne;
    }
}

void BM_Dko64RefreshWinnersSheet(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::measureBracketRefresh(st, g_pokalan, QStringLiteral("frmDKORaster641_fs"),
                                 QStringLiteral("Raster Gewinnerseite - Stadtpokal / Doppel-KO"), 61);
}

void BM_Dko64RefreshLosersSheet(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::measureBracketRefresh(st, g_pokalan, QStringLiteral("frmDKORaster642_fs"),
                                 QStringLiteral("Raster Verliererseite - Stadtpokal / Doppel-KO"), 60);
}

// The print of the winners' sheet from its print view, opened on a screen
// of 1366 x 768: one landscape A4 page with the margins of a sheet's print,
// written as PDF, as "drucken" prints it (without closing the print view).
// The players bear long double names, which the page shortens.
void BM_Dko64PrintWinnersSheet(benchmark::State& st)
{
    prepare(int(st.range(0)));
    for (const char* slot : {"1", "2"})
        Db::exec(QStringLiteral("update T_KOSchema set Nachname%1 = case Spielid % 3 when 0 then "
                                "'Hohenzollern-Sigmaringen' when 1 then 'Müller-Lüdenscheidt' else "
                                "'Oberhollenzer-Kastelruth' end, Vorname%1 = case Spielid % 2 when 0 then "
                                "'Friedrich-Wilhelm' else 'Anna-Katharina' end where Pokalanid = ? and Spielerid%1 > 0")
                     .arg(QLatin1String(slot)),
                 {g_pokalan});
    ScreenSeam::setAvailable(QRect(0, 0, 1366, 768));
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(g_pokalan);
    d.CurrentRundenId = QStringLiteral("1");
    d.CurrentGruppe = QStringLiteral("61");
    d.DeskCaption = QStringLiteral("Raster Gewinnerseite - Stadtpokal / Doppel-KO");
    auto* w = qobject_cast<BracketWindow*>(WindowRegistry::show(QStringLiteral("frmDKORaster641_fs")));
    if (!w) {
        st.SkipWithError("the bracket window did not open");
        return;
    }
    w->OpenPrintVersion();
    QApplication::processEvents();
    auto* print = qobject_cast<PrintVersionWindow*>(WindowRegistry::find(QStringLiteral("frmDKORaster641_print")));
    if (!print) {
        st.SkipWithError("the print view did not open");
        return;
    }
    QApplication::processEvents();
    QTemporaryDir dir;
    for (auto _ : st) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        printer.setResolution(print->logicalDpiY());
        QPainter p(&printer);
        print->paintPage(p, enterPrintableArea(p, printer));
        p.end();
    }
    WindowRegistry::closeAll();
    QApplication::processEvents();
    ScreenSeam::setAvailable(std::nullopt);
}

}  // namespace

// The first argument: the played tournaments (0, 1,000, 10,000). The save's
// second argument: 1 when the round's placings are stored, as the sheets of
// a round that charges coin money keep them.
int main(int argc, char** argv)
{
    return bench::runByHistory(argc, argv, [](int n) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("BM_Dko64SaveAcrossTheSheets", BM_Dko64SaveAcrossTheSheets)->Args({n, 0})->Args({n, 1})->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko64RefreshWinnersSheet", BM_Dko64RefreshWinnersSheet)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko64RefreshLosersSheet", BM_Dko64RefreshLosersSheet)->Arg(n)->Unit(ms);
        if (n == 0)
            benchmark::RegisterBenchmark("BM_Dko64PrintWinnersSheet", BM_Dko64PrintWinnersSheet)->Arg(n)->Unit(ms);
    });
}
