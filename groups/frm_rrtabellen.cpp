#include "groups/frm_rrtabellen.h"

#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printtitle.h"
#include "foundation/printwindow.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"
#include "setup/control_desk.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

namespace kordavin::groups {

namespace {

int pick(int digits, int one, int two, int three) { return digits == 3 ? three : digits == 2 ? two : one; }

// The margin of the sheet the print copy prints on.
constexpr double kSheetMarginMm = 10;

int sheetMargin(int dpi) { return qRound(kSheetMarginMm * dpi / 25.4); }

// The width of a sheet inside its margins, in pixels at `dpi`.
int sheetWidth(const QPageLayout& layout, int dpi) { return layout.fullRectPixels(dpi).width() - 2 * sheetMargin(dpi); }

// A grid as wide as its columns (and its scroll bar, where it has one).
void widthToColumns(FlexGrid* g)
{
    const int bar = g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? 300 : 0;
    g->resize(twipsToPx(columnSumTwips(g) + bar) + 2 * g->frameWidth(), g->height());
}

QLabel* pageLabel(QWidget* parent, const QString& name, const QString& text, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: black;"));
    l->adjustSize();
    l->hide();
    return l;
}

}  // namespace

PageRange pageRange(const RoundKey& round, int groups, int firstGroup)
{
    PageRange r;
    r.pageSize = groupPageSize(round, groups);
    r.first = firstGroup;
    r.last = qMin(groups, firstGroup + r.pageSize - 1);
    if (firstGroup < 1)
        r.last = -1;
    return r;
}

// ================================================================ results page

ResultPageWindow::ResultPageWindow(const QString& name, bool printCopy, QWidget* parent)
    : KWindow(name, parent), printCopy_(printCopy)
{
    // Named as the desk names the page (the desk renames the screen window
    // after its node); the print copy keeps this name.
    setWindowTitle(mod_language::text(QStringLiteral("frmControlDeskfrmRRTabellen"), QStringLiteral("Ergebnistabellen")));
    stepLook(this, 15000, 10000, true);
    desk_ = DeskGroup::fromDesk();
    digits_ = qBound(1, state().ResultDigits, 3);
    header_ = flowHeader(this, QStringLiteral("header"), 240, printCopy ? 120 : 240, 12000);
    headerFont_ = header_->font();
    print_ = keyButton(this, QStringLiteral("cmd_print"), printCopy ? QStringLiteral("cmd_print") : QStringLiteral("cmd_printv"),
                       QStringLiteral("Drucken"), printCopy ? 240 : 7080, printCopy ? 7920 : 120, printCopy ? 1215 : 1700);
    ende_ = keyButton(this, QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("Schließen"),
                      printCopy ? 1680 : 8940, printCopy ? 7920 : 120, 1215);
    measure_ = measuringLabel(this);
    connect(ende_, &QPushButton::clicked, this, [this] { registration::closeWindow(this); });

    // ---- load
    const RoundSettings s = readRoundSettings(desk_.round);
    range_ = pageRange(desk_.round, s.gruppen, desk_.gruppe);
    header_->setText(mod_language::text(QStringLiteral("txt_ergebnisse"), QStringLiteral("Ergebnisse")) +
                     QLatin1Char(' ') + state().desk.DeskCaption);
    header_->adjustSize();
    if (!printCopy_ && header_->geometry().right() + twipsToPx(300) > print_->x()) {
        // A long tournament or round name: the buttons give way to the right.
        const int shift = header_->geometry().right() + twipsToPx(300) - print_->x();
        print_->move(print_->x() + shift, print_->y());
        ende_->move(ende_->x() + shift, ende_->y());
    }
    dvText_ = mod_language::text(QStringLiteral("frmRREingabelabeldv"), QStringLiteral("* direkter Vergleich"));
    esText_ = mod_language::text(QStringLiteral("frmRREingabelabeles"), QStringLiteral("* * Entscheidung erforderlich"));
    const QString groupWord = mod_language::text(QStringLiteral("frmGruppenGruppenbezeichnung"), QStringLiteral("Gruppe"));
    const QString key = mod_language::formName(this);
    resultsHeader_ = QStringList(3);
    tableHeader_ = QStringList(5);
    for (int c = 0; c < 3; ++c)
        mod_language::lookup(key + QStringLiteral("MSFlexGrid3"), c, &resultsHeader_[c]);
    for (int c = 0; c < 5; ++c)
        mod_language::lookup(key + QStringLiteral("MSFlexGrid4"), c, &tableHeader_[c]);

    for (int n = range_.first; n <= range_.last; ++n) {
        GroupPart p;
        p.gruppe = n;
        p.label = pageLabel(this, QStringLiteral("Gruppe(%1)").arg(n), groupWord + QLatin1Char(' ') + QString::number(n), true);
        p.results = new FlexGrid(this, QStringLiteral("MSFlexGrid1(%1)").arg(n));
        p.table = new FlexGrid(this, QStringLiteral("MSFlexGrid2(%1)").arg(n));
        p.dv = pageLabel(this, QStringLiteral("labeldv(%1)").arg(n), dvText_, false);
        p.es = pageLabel(this, QStringLiteral("labeles(%1)").arg(n), esText_, false);
        for (FlexGrid* g : {p.results, p.table}) {
            g->setFocusPolicy(Qt::NoFocus);
            hideGridSelection(g);
        }
        fillResults(p);
        fillTable(p);
        parts_.append(p);
    }
    placeGrids();
    if (printCopy_)
        fitGroupsTo(sheetWidth(QPageLayout(PrinterSeam::defaultPageSize(), QPageLayout::Landscape, {}), logicalDpiX()));
    int bottom = 0;
    for (GroupPart& p : parts_) {
        placeLegends(p);
        bottom = qMax(bottom, qMax(p.table->geometry().bottom(), p.es->geometry().bottom()));
    }
    const int right = groupsRight();
    if (printCopy_) {
        setProperty("kordavinTopLevel", true);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
        setGeometry(area.left(), area.top(), qMax(area.width(), right + twipsToPx(240)),
                    qMax(area.height(), bottom + twipsToPx(1200)));
        print_->move(print_->x(), height() - print_->height() - twipsToPx(300));
        ende_->move(ende_->x(), print_->y());
    } else {
        applyDeskPlacement(this, true);
        resize(qMax(width(), right + twipsToPx(240)), qMax(height(), bottom + twipsToPx(600)));
    }
}

const ResultPageWindow::GroupPart* ResultPageWindow::part(int gruppe) const
{
    for (const GroupPart& p : parts_)
        if (p.gruppe == gruppe)
            return &p;
    return nullptr;
}

FlexGrid* ResultPageWindow::resultsGrid(int g) const { return part(g) ? part(g)->results : nullptr; }
FlexGrid* ResultPageWindow::tableGrid(int g) const { return part(g) ? part(g)->table : nullptr; }
QLabel* ResultPageWindow::groupLabel(int g) const { return part(g) ? part(g)->label : nullptr; }
QLabel* ResultPageWindow::legendDirect(int g) const { return part(g) ? part(g)->dv : nullptr; }
QLabel* ResultPageWindow::legendDecision(int g) const { return part(g) ? part(g)->es : nullptr; }

void ResultPageWindow::fillResults(GroupPart& p)
{
    const int name = pick(digits_, 1500, 1460, 1350);
    resetGrid(p.results, resultsHeader_, {name, pick(digits_, 600, 680, 900), name},
              {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter});
    for (const Match& m : readMatches(desk_.round, p.gruppe))
        p.results->AddItem(QStringList{m.name1, QStringLiteral("%1:%2").arg(m.games1).arg(m.games2), m.name2}.join(
            QLatin1Char('\t')));
    FitColumnsToText(p.results, {0, 2});
    fitAndCut(p.results, measure_, 30, false);
    p.results->show();
}

void ResultPageWindow::fillTable(GroupPart& p)
{
    const QVector<int> widths =
        printCopy_ ? QVector<int>{500, pick(digits_, 2000, 1700, 1500), 550, pick(digits_, 550, 900, 1100), 0}
                   : QVector<int>{400, pick(digits_, 2000, 1700, 1500), 600, pick(digits_, 600, 900, 1100), 0};
    resetGrid(p.table, tableHeader_, widths,
              {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
               Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft});
    for (const StandingRow& r : readStandings(desk_.round, p.gruppe)) {
        if (r.kzdv == QLatin1String("*"))
            p.dv->setVisible(true);
        else if (r.kzdv == QLatin1String("**"))
            p.es->setVisible(true);
        const QString place = QString::number(r.platz) + (printCopy_ ? QStringLiteral(" ") : QString()) + r.kzdv;
        p.table->AddItem(QStringList{place, fullName(r.copy), QStringLiteral("%1:%2").arg(r.pointsp).arg(r.pointsm),
                                     QStringLiteral("%1:%2").arg(r.gamesp).arg(r.gamesm), QString::number(r.id)}
                             .join(QLatin1Char('\t')));
    }
    FitColumnsToText(p.table, {1});
    fitAndCut(p.table, measure_, 30, false);
    p.table->show();
}

void ResultPageWindow::placeGrids()
{
    const int labelTop = twipsToPx(720);
    const int left0 = twipsToPx(240);
    auto centreLabel = [](const GroupPart& p) {
        p.label->move(p.results->x() + (p.results->width() - p.label->width()) / 2, p.label->y());
        p.label->show();
    };
    if (range_.pageSize == 2) {
        for (int i = 0; i < parts_.size(); ++i) {
            GroupPart& p = parts_[i];
            p.label->move(0, labelTop);
            const int x = i == 0 ? left0 : parts_[i - 1].table->x() + parts_[i - 1].table->width() + twipsToPx(200);
            p.results->move(x, labelTop + p.label->height() + twipsToPx(100));
            p.table->move(x + p.results->width() + twipsToPx(200), p.results->y());
            centreLabel(p);
        }
        return;
    }
    // Pages of 4 or 8: columns of label, results and table; two rows of four.
    auto rowOf = [](int i) { return i / 4; };
    for (int i = 0; i < parts_.size(); ++i) {
        GroupPart& p = parts_[i];
        // Each column as wide as the wider of its two grids (names fit).
        const int x = i % 4 == 0 ? left0
                                 : parts_[i - 1].results->x() +
                                       qMax(parts_[i - 1].results->width(), parts_[i - 1].table->width()) +
                                       twipsToPx(200);
        p.label->move(0, labelTop);
        p.results->move(x, labelTop + p.label->height() + twipsToPx(100));
        p.table->move(x, p.results->y());
        centreLabel(p);
    }
    int previousBottom = 0;
    for (int row = 0; row < 2; ++row) {
        int resultsBottom = 0;
        for (int i = 0; i < parts_.size(); ++i) {
            if (rowOf(i) != row)
                continue;
            GroupPart& p = parts_[i];
            if (row == 1) {
                p.label->move(p.label->x(), previousBottom + twipsToPx(300));
                p.results->move(p.results->x(), p.label->y() + p.label->height());
            }
            resultsBottom = qMax(resultsBottom, p.results->y() + p.results->height());
        }
        int tableBottom = 0;
        for (int i = 0; i < parts_.size(); ++i) {
            if (rowOf(i) != row)
                continue;
            GroupPart& p = parts_[i];
            p.table->move(p.table->x(), resultsBottom + twipsToPx(100));
            // The legends under a table belong to the row as well.
            const int legends = (p.dv->isVisibleTo(this) ? 1 : 0) + (p.es->isVisibleTo(this) ? 1 : 0);
            tableBottom = qMax(tableBottom, p.table->y() + p.table->height() + legends * p.dv->height());
        }
        previousBottom = tableBottom;
    }
}

int ResultPageWindow::groupsRight() const
{
    int right = 0;
    for (const GroupPart& p : parts_)
        for (const QWidget* w : {static_cast<QWidget*>(p.label), static_cast<QWidget*>(p.results),
                                 static_cast<QWidget*>(p.table), static_cast<QWidget*>(p.dv), static_cast<QWidget*>(p.es)})
            if (w->isVisibleTo(this))
                right = qMax(right, w->geometry().right());
    return right;
}

void ResultPageWindow::fitGroupsTo(int width)
{
    QVector<QPair<FlexGrid*, int>> names;
    for (const GroupPart& p : parts_)
        names << qMakePair(p.results, 0) << qMakePair(p.results, 2) << qMakePair(p.table, 1);
    if (nameWidths_.isEmpty())
        for (const auto& [g, c] : names)
            nameWidths_.insert(qMakePair(static_cast<const FlexGrid*>(g), c), g->ColWidth(c));
    // A name column keeps room for a few letters and "…".
    constexpr int kLeastTwips = 600;
    auto apply = [&](double share) {
        for (const auto& [g, c] : names) {
            const int own = nameWidths_.value(qMakePair(static_cast<const FlexGrid*>(g), c));
            g->setColWidth(c, qMax(qMin(own, kLeastTwips), int(own * share)));
        }
        for (const GroupPart& p : parts_) {
            widthToColumns(p.results);
            widthToColumns(p.table);
        }
        placeGrids();
        for (GroupPart& p : parts_)
            placeLegends(p);
    };
    apply(1);
    if (groupsRight() < width)
        return;
    // The largest share of their widths at which the groups fit.
    double fits = 0, tooWide = 1;
    for (int i = 0; i < 12; ++i) {
        const double share = (fits + tooWide) / 2;
        apply(share);
        (groupsRight() < width ? fits : tooWide) = share;
    }
    apply(fits);
}

void ResultPageWindow::placeLegends(GroupPart& p)
{
    p.dv->move(p.table->x() + twipsToPx(150), p.table->y() + p.table->height() + twipsToPx(10));
    p.es->move(p.dv->x(), p.dv->isVisibleTo(this) ? p.dv->y() + p.dv->height() : p.dv->y());
}

frmRRTabellen::frmRRTabellen(QWidget* parent) : ResultPageWindow(QStringLiteral("frmRRTabellen"), false, parent)
{
    connect(print_, &QPushButton::clicked, this, [] { WindowRegistry::show(QStringLiteral("frmRRTabellen_print")); });
}

frmRRTabellen_print::frmRRTabellen_print(QWidget* parent)
    : ResultPageWindow(QStringLiteral("frmRRTabellen_print"), true, parent)
{
    connect(print_, &QPushButton::clicked, this, [this] { PrintPage(); });
}

bool frmRRTabellen_print::PrintPage()
{
    std::unique_ptr<QPrinter> printer = PrinterSeam::choose(this, header_->text(), QPageLayout::Landscape);
    if (!printer)
        return false;  // the user cancelled
    printer->setFullPage(true);
    prepareWindowPrinter(*printer, this);
    // The groups laid out for the sheet chosen, at their size on the screen.
    const int dpi = printer->resolution();
    const QRect page = printer->pageLayout().fullRectPixels(dpi);
    const int margin = sheetMargin(dpi);
    fitGroupsTo(page.width() - 2 * margin);
    print_->hide();
    ende_->hide();
    header_->hide();
    QPainter painter;
    bool ok = painter.begin(printer.get());
    if (ok) {
        // The page at 10 mm from the top left, made smaller only where the
        // groups are too many for the sheet's height.
        QRect used(header_->geometry().topLeft(), QSize(1, 1));
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(this))
                used = used.united(w->geometry());
        used = used.united(QRect(0, 0, 1, 1));
        double scale = double(dpi) / logicalDpiY();
        scale = qMin(scale, double(page.width() - 2 * margin) / (used.right() + 1));
        scale = qMin(scale, double(page.height() - 2 * margin) / (used.bottom() + 1));
        painter.translate(margin, margin);
        painter.scale(scale, scale);
        renderWindow(this, painter, QRegion(0, 0, used.right() + 1, used.bottom() + 1), false);
        // The heading on one line across the sheet, smaller where it must be.
        const QRect h = header_->geometry();
        painter.setPen(QColor(0x40, 0x40, 0x40));
        drawTitle(painter, QRectF(h.left(), h.top(), (page.width() - 2 * margin) / scale - h.left(), h.height()),
                  header_->text(), headerFont_, Qt::AlignLeft, kHeadingOneLineDownTo);
        ok = painter.end();
    }
    ok = ok && printer->printerState() != QPrinter::Error && printer->printerState() != QPrinter::Aborted;
    print_->show();
    ende_->show();
    header_->show();
    if (!ok) {
        registration::warn(this, mod_language::text(QStringLiteral("msgboxprintfailed"),
                                                    QStringLiteral("Der Druck ist fehlgeschlagen.")));
        return false;
    }
    registration::closeWindow(this);
    return true;
}

// ================================================================ sheets

GridSheetWindow::GridSheetWindow(const QString& name, QWidget* parent) : KWindow(name, parent)
{
    setWindowTitle(desk::windowCaption(name));
    stepLook(this, 11000, 9000);
    desk_ = DeskGroup::fromDesk();
    header_ = flowHeader(this, QStringLiteral("header"), 240, 240, 10000);
    grid_ = new FlexGrid(this);
    grid_->move(twipsToPx(240), twipsToPx(960));
    grid_->setFocusPolicy(Qt::NoFocus);
    hideGridSelection(grid_);
    print_ = keyButton(this, QStringLiteral("cmd_print"), QStringLiteral("cmd_print"), QStringLiteral("Drucken"), 0, 960, 1455);
    ende_ = keyButton(this, QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("Schließen"), 0, 1440,
                      1455);
    measure_ = measuringLabel(this);
    connect(ende_, &QPushButton::clicked, this, [this] { registration::closeWindow(this); });
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
    applyDeskPlacement(this, true);
    header_->setText(state().desk.DeskCaption);
    rundenbezeichnung_ = readRoundSettings(desk_.round).rundenbezeichnung;
}

void GridSheetWindow::finishFill(int lastVisibleRow)
{
    mod_language::TranslateGridHeader(this, grid_);
    QVector<int> columns;
    for (int c = 0; c < grid_->Cols(); ++c)
        columns << c;
    FitColumnsToText(grid_, columns);  // names and machines whole
    fitAndCut(grid_, measure_, lastVisibleRow, false);
    const int x = grid_->x() + grid_->width() + twipsToPx(300);
    print_->move(x, print_->y());
    ende_->move(x, ende_->y());
    grid_->clearSelectionRows();
}

bool GridSheetWindow::Print()
{
    return mod_printgrid::PrintGrid(grid_, 20, 25, 20, 20, printTitle(), {}, 0, this,
                                    printoutName(QStringList{deskStepName(objectName(), windowTitle())} +
                                                 roundPrintParts(desk_.round.pokalanid, desk_.round.rundenid) +
                                                 QStringList{groupPrintName(desk_.gruppe)}));
}

frmRRSpielplan::frmRRSpielplan(QWidget* parent) : GridSheetWindow(QStringLiteral("frmRRSpielplan"), parent)
{
    FillGrid();
}

void frmRRSpielplan::FillGrid()
{
    resetGrid(grid_, {QStringLiteral("Spiel"), QStringLiteral("Spieler1"), QStringLiteral("Erg"), QStringLiteral("Spieler2")},
              {900, 2500, 900, 2500},
              {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
               Qt::AlignLeft | Qt::AlignVCenter});
    for (const Match& m : readMatches(desk_.round, desk_.gruppe))
        grid_->AddItem(QStringList{QString::number(m.spielid), m.name1, QStringLiteral(":"), m.name2}.join(QLatin1Char('\t')));
    finishFill(30);
}

QString frmRRSpielplan::printTitle() const
{
    const QString n = QString::number(desk_.gruppe);
    return rundenbezeichnung_ + QStringLiteral(" - ") +
           mod_language::text(QStringLiteral("frmGruppenGruppenbezeichnung"), QStringLiteral("Gruppe")) + QLatin1Char(' ') +
           n + QStringLiteral(" / ") + mod_language::text(QStringLiteral("txt_board"), QStringLiteral("Board")) +
           QLatin1Char(' ') + n;
}


frmRRSpieler::frmRRSpieler(QWidget* parent) : GridSheetWindow(QStringLiteral("frmRRSpieler"), parent)
{
    FillGrid();
}

void frmRRSpieler::FillGrid()
{
    resetGrid(grid_, {QStringLiteral("Nr"), QStringLiteral("Spieler"), QStringLiteral("Gruppe"), QStringLiteral("Spielgerät")},
              {500, 3000, 1000, 1400},
              {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
               Qt::AlignHCenter | Qt::AlignTop});
    if (auto r = kdb::Db::query(QStringLiteral("select Nachname, Vorname, Gruppe from T_Gruppen WHERE Pokalanid = ? AND "
                                               "Rundenid = ? ORDER BY Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, "
                                               "Gruppe, id"),
                                {desk_.round.pokalanid, desk_.round.rundenid})) {
        int n = 0;
        while (r->next())
            grid_->AddItem(QStringList{QString::number(++n), r->value(0).toString() + QLatin1Char(' ') + r->value(1).toString(),
                                       r->value(2).toString(), QString()}
                               .join(QLatin1Char('\t')));
    }
    finishFill(25);
}

QString frmRRSpieler::printTitle() const
{
    return rundenbezeichnung_ + QStringLiteral(" - ") +
           mod_language::text(QStringLiteral("txt_boarduebersicht"), QStringLiteral("Spieler-/Boardübersicht")) +
           QLatin1Char(' ');
}


}  // namespace kordavin::groups
