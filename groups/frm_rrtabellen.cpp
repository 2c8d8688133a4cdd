/*
 * Shows the matches and standings of a page of round-robin groups, on the screen and as sheets for
 * printing, along with two single-grid lists, the match plan and the players. The shared results
 * window reads its groups once while it is constructed, fills two grids per group and hands them
 * to a page layout; the derived windows decide where that layout goes. The screen window lays the
 * groups out again on each resize. The print copy instead plans sheets for a paper, stands the
 * same widgets as each sheet needs them and paints them, once into recorded pictures for the
 * window and again for the printer. Since sheets share those widgets, code that stands another
 * sheet puts the first one back before it returns. The two lists fill one grid in their
 * constructors and finish with a common fitting step.
 */
#include "groups/frm_rrtabellen.h"

#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/fitgrid.h"
#include "foundation/fonts.h"
#include "foundation/heading.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printjob.h"
#include "foundation/printtitle.h"
#include "foundation/printwindow.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"
#include "setup/control_desk.h"

#include "knockout/ko_layout.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kordavin::groups {

namespace {

// Chooses a column width by the digits of a result; a count other than 2 or 3 gets the width for
// one digit.
int pick(int digits, int one, int two, int three) { return digits == 3 ? three : digits == 2 ? two : one; }

// The margin of the sheet the print copy prints on.
constexpr double kSheetMarginMm = 10;
// The type of the grids on paper goes up to this where the page has the
// room: the group stage's wall chart is read from a step away.
constexpr double kLargestOnPaper = 16;
// Between the heading and the groups, on paper (pixels).
constexpr int kPaperHeadingGap = 10;
// What the page draws stays this far inside its printable area (pixels):
// a grid's frame lines stand on the edges of its rectangle, half their pen
// beyond them.
constexpr int kInkPx = 1;
// The page's margins around the groups in the window (twips): left, top,
// right, bottom.
constexpr int kTablesLeft = 240, kTablesTop = 45, kTablesRight = 120, kTablesBottom = 120;

// The label starts hidden, and its caller decides whether it appears: a group's title is shown
// straight after filling, a legend only when a standing carries its mark. The print copy later
// reads that state to learn which labels belong on paper.
QLabel* pageLabel(QWidget* parent, const QString& name, const QString& text, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75, bold));
    l->setStyleSheet(QStringLiteral("color: black;"));
    l->adjustSize();
    l->hide();
    return l;
}

}  // namespace

// The groups from firstGroup on that share one page, cut off at the last group there is. With a
// page size of 4 and 6 groups, starting at 5 gives 5 to 6, since min(6, 5 + 4 - 1) is 6. A start
// past the last group gives last below first, so a loop from first to last does nothing.
PageRange pageRange(const RoundKey& round, int groups, int firstGroup)
{
    PageRange r;
    r.pageSize = groupPageSize(round, groups);
    r.first = firstGroup;
    r.last = qMin(groups, firstGroup + r.pageSize - 1);
    // Group 0 gives first 0 and last -1, which the filling loop takes as no groups.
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
    // Held to 1 to 3, the range the column widths are chosen for.
    digits_ = qBound(1, state().ResultDigits, 3);
    header_ = flowHeader(this, QStringLiteral("header"), 240, printCopy ? 120 : 240, 12000);
    // The designed type is kept apart because placing the heading may give the label a smaller
    // one. Each new layout, and the paper, measures from this font and not from what the last
    // layout left.
    headerFont_ = header_->font();
    print_ = keyButton(this, QStringLiteral("cmd_print"), printCopy ? QStringLiteral("cmd_print") : QStringLiteral("cmd_printv"),
                       QStringLiteral("Drucken"), printCopy ? 240 : 7080, printCopy ? 7920 : 120, printCopy ? 1215 : 1700);
    ende_ = keyButton(this, QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("Schließen"),
                      printCopy ? 1680 : 8940, printCopy ? 7920 : 120, 1215);
    measure_ = measuringLabel(this);
    connect(ende_, &QPushButton::clicked, this, [this] { registration::closeWindow(this); });

    // The groups stand on a page in a scroll area, which scrolls only where
    // no layout fits the window; the wheel and the keys reach every part.
    scroll_ = groupsScrollArea(this, &page_);

    // ---- load
    const RoundSettings s = readRoundSettings(desk_.round);
    // Settled once here: the window shows these groups for as long as it lives, and the print
    // copy's heading looks for this range in its text.
    range_ = pageRange(desk_.round, s.gruppen, desk_.gruppe);
    header_->setText(mod_language::text(QStringLiteral("txt_ergebnisse"), QStringLiteral("Ergebnisse")) +
                     QLatin1Char(' ') + state().desk.DeskCaption);
    dvText_ = mod_language::text(QStringLiteral("frmRREingabelabeldv"), QStringLiteral("* direkter Vergleich"));
    esText_ = mod_language::text(QStringLiteral("frmRREingabelabeles"), QStringLiteral("* * Entscheidung erforderlich"));
    const QString groupWord = mod_language::text(QStringLiteral("frmGruppenGruppenbezeichnung"), QStringLiteral("Gruppe"));
    const QString key = mod_language::formName(this);
    // Both lists get their full length first, because each lookup writes through the address of
    // its own entry. The entries match the columns of the two grids, three for the matches and
    // five for the standings.
    resultsHeader_ = QStringList(3);
    tableHeader_ = QStringList(5);
    for (int c = 0; c < 3; ++c)
        mod_language::lookup(key + QStringLiteral("MSFlexGrid3"), c, &resultsHeader_[c]);
    for (int c = 0; c < 5; ++c)
        mod_language::lookup(key + QStringLiteral("MSFlexGrid4"), c, &tableHeader_[c]);

    QVector<GroupBlock> blocks;
    for (int n = range_.first; n <= range_.last; ++n) {
        GroupPart p;
        p.gruppe = n;
        p.label = pageLabel(page_, QStringLiteral("Gruppe(%1)").arg(n), groupWord + QLatin1Char(' ') + QString::number(n), true);
        p.results = new FlexGrid(page_, QStringLiteral("MSFlexGrid1(%1)").arg(n));
        p.table = new FlexGrid(page_, QStringLiteral("MSFlexGrid2(%1)").arg(n));
        p.dv = pageLabel(page_, QStringLiteral("labeldv(%1)").arg(n), dvText_, false);
        p.es = pageLabel(page_, QStringLiteral("labeles(%1)").arg(n), esText_, false);
        // The grids take neither focus nor selection, so Home and End go to the window, and the
        // wheel over a grid is handed to the scroll area around it.
        for (FlexGrid* g : {p.results, p.table}) {
            g->setFocusPolicy(Qt::NoFocus);
            hideGridSelection(g);
            passWheelTo(scroll_, g->viewport());
        }
        fillResults(p);
        // Needs the two legends to exist already, as it shows the ones the standings call for.
        fillTable(p);
        p.label->show();
        parts_.append(p);
        // The grids go in as matches first, standings second. The name columns and widths of the
        // design below are listed in that same order, so a change to one order has to be made in
        // all three.
        blocks.append({p.label, {p.results, p.table}, {p.dv, p.es}});
    }
    GroupPageDesign design;
    design.arrangement = {range_.pageSize == 2 ? 2 : 4, range_.pageSize == 2};
    // The matches have names in columns 0 and 2, the standings in column 1; these are the columns
    // the layout may treat as names.
    design.nameColumns = {{0, 2}, {1}};
    design.columnTwips = {resultsWidths(), tableWidths()};
    // A page without groups has no grid to ask, so the window's own font stands in.
    design.gridFont = parts_.isEmpty() ? font() : parts_.front().results->font();
    // The upper limit for the type on the screen; on paper the limit is kLargestOnPaper instead.
    designedPoints_ = design.gridFont.pointSizeF();
    design.titleFont = fonts::font(QStringLiteral("MS Sans Serif"), 9.75, true);
    design.noteFont = fonts::font(QStringLiteral("MS Sans Serif"), 9.75);
    // Pages of 4 and 8 start their second row 300 twips under the first; a
    // page of 2 has one row.
    design.rowGap = 300;
    design.measure = measure_;
    layout_ = GroupPageLayout(design, blocks);
}

// Looks a group up by its number, not by its place on the page: on a page of groups 5 to 8, group
// 5 is the first entry. A group the page does not hold gives nullptr, and the accessors below pass
// that on to their callers.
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

// What the result column gains with more digits, the two name columns give up, so the grid stays
// 3600 twips wide: 1500 + 600 + 1500, 1460 + 680 + 1460 or 1350 + 900 + 1350.
QVector<int> ResultPageWindow::resultsWidths() const
{
    const int name = pick(digits_, 1500, 1460, 1350);
    return {name, pick(digits_, 600, 680, 900), name};
}

// The last column has no width; it carries the row's id and not something to read. On the screen
// the rest adds up to 3600 twips like the matches grid, for instance 400 + 1700 + 600 + 900 with
// two digits. The print copy gives the place column 100 twips more, as its place text has an extra
// space, and takes 50 from the points column.
QVector<int> ResultPageWindow::tableWidths() const
{
    return printCopy_ ? QVector<int>{500, pick(digits_, 2000, 1700, 1500), 550, pick(digits_, 550, 900, 1100), 0}
                      : QVector<int>{400, pick(digits_, 2000, 1700, 1500), 600, pick(digits_, 600, 900, 1100), 0};
}

void ResultPageWindow::fillResults(GroupPart& p)
{
    resetGrid(p.results, resultsHeader_, resultsWidths(),
              {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter});
    for (const Match& m : readMatches(desk_.round, p.gruppe)) {
        p.results->AddItem(QStringList{m.name1, QStringLiteral("%1:%2").arg(m.games1).arg(m.games2), m.name2}.join(
            QLatin1Char('\t')));
        // Read after AddItem, so it is the number of the row just added. The name cells get
        // surname and first name separately as well, because a joined text does not tell where a
        // surname of several words ends.
        const int r = p.results->dataRows();
        p.results->setCellName(r, 0, {QString(), m.nachname1, m.vorname1, QString()});
        p.results->setCellName(r, 2, {QString(), m.nachname2, m.vorname2, QString()});
    }
    Module1::FitGridRows(p.results, measure_, 30, -1, -1, true, false);
    p.results->show();
}

// Fills the standings and turns on the legends they need. One mark in any row is enough, and both
// legends can show at once; nothing here hides them again, so it relies on labels that start
// hidden.
void ResultPageWindow::fillTable(GroupPart& p)
{
    resetGrid(p.table, tableHeader_, tableWidths(),
              {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
               Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft});
    for (const StandingRow& r : readStandings(desk_.round, p.gruppe)) {
        if (r.kzdv == QLatin1String("*"))
            p.dv->setVisible(true);
        else if (r.kzdv == QLatin1String("**"))
            p.es->setVisible(true);
        // Place 2 with the mark "*" reads "2*" on the screen and "2 *" in the print copy.
        const QString place = QString::number(r.platz) + (printCopy_ ? QStringLiteral(" ") : QString()) + r.kzdv;
        p.table->AddItem(QStringList{place, fullName(r.copy), QStringLiteral("%1:%2").arg(r.pointsp).arg(r.pointsm),
                                     QStringLiteral("%1:%2").arg(r.gamesp).arg(r.gamesm), QString::number(r.id)}
                             .join(QLatin1Char('\t')));
        p.table->setCellName(p.table->dataRows(), 1, {QString(), r.copy.Nachname, r.copy.Vorname, QString()});
    }
    Module1::FitGridRows(p.table, measure_, 30, -1, -1, true, false);
    p.table->show();
}

// Lays the groups out in the scroll area. The derived window first places its heading and buttons
// and returns the room left, the layout picks a fit for that room less the margins, and the page
// then takes the size of the fit plus the margins. Where that is larger than the scroll area, the
// area scrolls.
void ResultPageWindow::layOutGroups()
{
    const QRect room = placeHeadingAndButtons();
    scroll_->setGeometry(room);
    const QMargins margins(twipsToPx(kTablesLeft), twipsToPx(kTablesTop), twipsToPx(kTablesRight),
                           twipsToPx(kTablesBottom));
    // On the screen the grids keep at most their designed type.
    const double largest = designedPoints_;
    // The type may run from the readable minimum up to the designed size. The scroll bar's width
    // goes along because a bar takes room from the groups.
    fit_ = layout_.chooseScrolling(room.size().shrunkBy(margins), style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                   knockout::LayoutScale::kReadablePoints, largest);
    layout_.apply(fit_, QPoint(margins.left(), margins.top()));
    // At least one pixel each way, so that a page without groups still has a valid size.
    page_->resize(fit_.size.grownBy(margins).expandedTo(QSize(1, 1)));
}

// The one way to a new layout, for the constructors and for resizing alike. Until loaded_ is set
// it does nothing, because a resize can arrive while a derived constructor still lacks the members
// its layOutPage uses.
void ResultPageWindow::layOutWindow()
{
    if (!loaded_)
        return;
    // The former state is put back instead of plain true, so a caller that had switched updates
    // off keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    layOutPage();
    setUpdatesEnabled(updates);
    update();
}

void ResultPageWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutWindow();
}

// Escape is handled here for the print copy only; the screen window leaves it to KWindow. Home and
// End go to the corners of the page, moving both scroll bars, since a page can be too wide as well
// as too tall.
void ResultPageWindow::keyPressEvent(QKeyEvent* e)
{
    if (printCopy_ && e->matches(QKeySequence::Cancel)) {
        registration::closeWindow(this);
        return;
    }
    if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) {
        QScrollBar* v = scroll_->verticalScrollBar();
        QScrollBar* h = scroll_->horizontalScrollBar();
        const bool home = e->key() == Qt::Key_Home;
        v->setValue(home ? v->minimum() : v->maximum());
        h->setValue(home ? h->minimum() : h->maximum());
        return;
    }
    KWindow::keyPressEvent(e);
}

frmRRTabellen::frmRRTabellen(QWidget* parent) : ResultPageWindow(QStringLiteral("frmRRTabellen"), false, parent)
{
    // The print copy belongs to the window this page lies in: it comes to
    // the front with the keys and gives them back when it closes.
    connect(print_, &QPushButton::clicked, this,
            [this] { WindowRegistry::show(QStringLiteral("frmRRTabellen_print"), {}, this); });
    applyDeskPlacement(this, true);
    followDeskArea(this);
    // Set only once the window has its placement, so resizes before this lay nothing out and a
    // single layout follows.
    loaded_ = true;
    layOutWindow();
}

// Places the heading and the buttons and returns everything below them as the room for the groups.
// The buttons have priority: the heading gets the width that is left of them.
QRect frmRRTabellen::placeHeadingAndButtons()
{
    // The buttons right of the heading's text, where the window has the
    // room; else at its right edge, and the heading takes a smaller type.
    const int x = twipsToPx(240), gap = twipsToPx(300), between = twipsToPx(160);
    const int buttons = print_->width() + between + ende_->width();
    const int text = QFontMetrics(headerFont_).horizontalAdvance(header_->text());
    // At 15 twips to a pixel the buttons start at 472 or later. A heading 500 wide pushes them to
    // 16 + 500 + 20 = 536. In a window 600 wide with 200 pixels of buttons, the next line pulls
    // them back to 600 - 200 - 8 = 392, and the heading is left with 392 - 20 - 16 = 356.
    int left = qMax(twipsToPx(7080), x + text + gap);
    left = qMax(x + gap, qMin(left, width() - buttons - twipsToPx(kTablesRight)));
    print_->move(left, twipsToPx(120));
    ende_->move(left + print_->width() + between, print_->y());
    placeHeading(header_, QRect(x, twipsToPx(240), qMax(1, left - gap - x), twipsToPx(435)), headerFont_);
    // QRect::bottom() is the last row inside the rectangle, so the free room starts one below it.
    const int top = qMax(header_->geometry().bottom(), ende_->geometry().bottom()) + 1;
    return QRect(0, top, width(), qMax(1, height() - top));
}

void frmRRTabellen::layOutPage() { layOutGroups(); }

// The print copy's sheets: the paper they print on with their margins, side
// by side, made as much smaller as the room needs, on a grey ground; on each
// its page as it prints. Resting the mouse on a name a page shortened shows
// it whole.
class PrintedSheet : public QWidget {
public:
    // The print copy is parent and source at once: sheets, paper and margin are read from it when
    // they are needed. It must have planned its sheets before record() runs, which expects at
    // least one.
    explicit PrintedSheet(frmRRTabellen_print* copy) : QWidget(copy), copy_(copy)
    {
        setObjectName(QStringLiteral("sheet"));
        // It has the keys for the window (Escape closes it).
        setFocusPolicy(Qt::StrongFocus);
    }
    // Records the pages as they print, to be shown; the groups stand as the
    // first has them afterwards.
    void record()
    {
        // Each plan is stood before it is painted, because all sheets use the same group widgets.
        // A QPicture keeps the drawing commands and not pixels, so a page can be replayed at
        // whatever scale the window has later without planning it again.
        pages_.clear();
        for (const frmRRTabellen_print::PagePlan& plan : std::as_const(copy_->shown_)) {
            copy_->standPage(plan);
            QPicture page;
            QPainter p(&page);
            copy_->paintPlanned(p, plan);
            p.end();
            pages_.append(page);
        }
        copy_->standPage(copy_->shown_.front());
        update();
    }
    // From the printable area's pixels of sheet `page` to the widget's.
    QTransform toSheet(int page) const
    {
        // Counts one sheet while nothing is recorded yet, so the scale below never divides by
        // zero.
        const int n = std::max(1, int(pages_.size()));
        const QSizeF paper(qMax(1, copy_->paper_.width()), qMax(1, copy_->paper_.height()));
        // The smaller of the scales that fit the width and the height. Two sheets of 1000 x 700 on
        // a widget of 818 x 412 allow (818 - 18) / 2000 = 0.4 across and 400 / 700 = 0.57 down, so
        // 0.4 holds. The lower limit keeps the scale positive in a tiny window, where the grounds
        // alone exceed the room.
        const double s = std::max(0.01, std::min((width() - (n + 1.0) * kGround) / (n * paper.width()),
                                                 (height() - 2.0 * kGround) / paper.height()));
        // The row of sheets is centred. In the example it is 2 * 400 + 6 = 806 wide, so the first
        // sheet starts at x = 6, the second at 412, and both at y = (412 - 280) / 2 = 66.
        const double all = n * s * paper.width() + (n - 1) * kGround;
        const QPointF at((width() - all) / 2 + page * (s * paper.width() + kGround),
                         (height() - s * paper.height()) / 2);
        // The pages are drawn from the corner of the printable area, not of the paper, so the
        // origin moves in by the scaled margin: with a margin of 40 the first sheet's origin is at
        // 6 + 16 = 22 and 66 + 16 = 82.
        return QTransform::fromTranslate(at.x() + s * copy_->margin_.x(), at.y() + s * copy_->margin_.y())
            .scale(s, s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xD9, 0xD9, 0xD9));
        for (int k = 0; k < pages_.size(); ++k) {
            const QTransform t = toSheet(k);
            // In the printable area's coordinates the paper starts at minus the margin; mapping
            // that rectangle gives the whole sheet with its white border.
            const QRectF paper = t.mapRect(QRectF(-copy_->margin_, QSizeF(copy_->paper_)));
            p.save();
            p.fillRect(paper, Qt::white);
            p.setPen(QColor(0x90, 0x90, 0x90));
            p.drawRect(paper.adjusted(-0.5, -0.5, 0.5, 0.5));
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            // Combined with the transform the painter already has, not put in its place. The save
            // and restore around each sheet let the next one start from the widget's own
            // coordinates.
            p.setTransform(t, true);
            p.drawPicture(0, 0, pages_[k]);
            p.restore();
        }
    }
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        auto* help = static_cast<QHelpEvent*>(e);
        QString whole;
        QRectF cell;
        // With the cell given as its area, Qt takes the tip away when the mouse leaves that cell.
        // Where no shortened name is found, a tip still showing is hidden.
        if (nameAt(help->pos(), &whole, &cell))
            QToolTip::showText(help->globalPos(), whole, this, cell.toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }

private:
    static constexpr int kGround = 6;  // the grey ground around the paper

    // The name under a point of the widget that a page shows shorter than
    // it is: its whole and its cell on the widget. The groups of another
    // sheet than the first stand as that sheet has them while it looks.
    bool nameAt(const QPoint& at, QString* whole, QRectF* cell) const
    {
        // The sheets do not overlap, so the first one that contains the point settles the answer;
        // a point on the grey ground belongs to none.
        for (int k = 0; k < copy_->shown_.size(); ++k) {
            const QRectF paper = toSheet(k).mapRect(QRectF(-copy_->margin_, QSizeF(copy_->paper_)));
            if (!paper.contains(at))
                continue;
            // The first sheet is the one standing between calls, so only the others have to be
            // stood, and the first put back afterwards. Without that the next look-up would search
            // the first sheet among another sheet's positions.
            if (k > 0)
                copy_->standPage(copy_->shown_[k]);
            const bool found = nameOnPage(copy_->shown_[k], toSheet(k), at, whole, cell);
            if (k > 0)
                copy_->standPage(copy_->shown_.front());
            return found;
        }
        return false;
    }
    bool nameOnPage(const frmRRTabellen_print::PagePlan& plan, const QTransform& sheet, const QPoint& at,
                    QString* whole, QRectF* cell) const
    {
        QWidget* page = copy_->page();
        // The way a page point takes when painted: scaled, moved to the groups' place, then onto
        // the sheet. With groups at (100, 50), scale 0.5 and the sheet from the example in
        // toSheet, page point (200, 100) becomes (200, 100) in the printable area and (102, 122)
        // on the widget. It has to follow paintPlanned, or the tips miss their cells.
        const QTransform onPage =
            QTransform::fromTranslate(plan.groups.x(), plan.groups.y()).scale(plan.scale, plan.scale) * sheet;
        bool invertible = false;
        const QPointF point = onPage.inverted(&invertible).map(QPointF(at));
        if (!invertible)
            return false;
        // childAt gives the innermost widget, for a cell the grid's viewport, so the search climbs
        // until it meets the grid or the page.
        QWidget* under = page->childAt(point.toPoint());
        while (under && under != page && !qobject_cast<FlexGrid*>(under))
            under = under->parentWidget();
        auto* grid = qobject_cast<FlexGrid*>(under);
        if (!grid)
            return false;
        const QModelIndex index = grid->indexAt(grid->viewport()->mapFrom(page, point.toPoint()));
        // The grid counts its data rows from 1, the model from 0.
        if (!index.isValid() || !grid->cellTextCut(index.row() + 1, index.column()))
            return false;
        *whole = grid->TextMatrix(index.row() + 1, index.column());
        // visualRect is in viewport coordinates, so the cell is moved to the page before it is
        // mapped to the widget.
        const QRect r = grid->visualRect(index);
        *cell = onPage.mapRect(QRectF(QRectF(r).translated(grid->viewport()->mapTo(page, QPoint()))));
        return true;
    }

    frmRRTabellen_print* copy_;
    QVector<QPicture> pages_;
};

frmRRTabellen_print::frmRRTabellen_print(QWidget* parent)
    : ResultPageWindow(QStringLiteral("frmRRTabellen_print"), true, parent)
{
    connect(print_, &QPushButton::clicked, this, [this] { PrintPage(); });
    // A window of its own in the work area the window manager gives it
    // (beside its panels), laid out there.
    setProperty("kordavinTopLevel", true);
    setGeometry(ScreenSeam::available());
    setWindowState(Qt::WindowMaximized);
    // The sheet it prints on: the default paper, landscape, in the window's
    // pixels. The groups stand as they stand there; the window shows that
    // sheet, not a layout of its own.
    const QPageLayout page(PrinterSeam::defaultPageSize(), QPageLayout::Landscape,
                           QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                           QPageLayout::Millimeter);
    // Paper, margin and printable area are all taken at the window's own resolution, so that
    // layouts planned here and the widgets' fonts share one pixel size.
    paper_ = page.fullRectPixels(logicalDpiY()).size();
    const QRectF inside = printableRect(page, logicalDpiY());
    margin_ = page.paintRectPixels(logicalDpiY()).topLeft() + inside.topLeft();
    printable_ = wholePixels(inside.size());
    // The scroll area stays hidden for good: its page only serves to arrange the groups and to be
    // painted from.
    scroll_->hide();
    header_->hide();  // the sheet bears the heading, as the paper does
    // Notes which widgets the filling left shown, before planning starts switching them by sheet.
    // isHidden() tells a widget's own state; isVisible() would be false for all of them here, as
    // the scroll area around them is hidden.
    for (const GroupPart& p : std::as_const(parts_))
        for (QWidget* w : {static_cast<QWidget*>(p.label), static_cast<QWidget*>(p.results),
                           static_cast<QWidget*>(p.table), static_cast<QWidget*>(p.dv), static_cast<QWidget*>(p.es)})
            if (!w->isHidden())
                wanted_.append(w);
    auto* sheet = new PrintedSheet(this);
    sheet_ = sheet;
    setFocusProxy(sheet_);
    // Needs wanted_ complete, since planning stands the groups by it. The recording in turn needs
    // the finished plans.
    shown_ = planPages(printable_);
    fit_ = shown_.front().fit;
    sheet->record();
    loaded_ = true;
    layOutWindow();
}

// Returns the room for the sheets: from the top edge down to a strip of 120 twips above the
// buttons. In a very low window the buttons stop at 240 twips and the room shrinks to one pixel at
// the least.
QRect frmRRTabellen_print::placeHeadingAndButtons()
{
    // The sheet from the top; the buttons at the bottom left.
    const int x = twipsToPx(240);
    const int buttons = qMax(twipsToPx(240), height() - print_->height() - twipsToPx(300));
    print_->move(x, buttons);
    ende_->move(twipsToPx(1680), buttons);
    const int top = twipsToPx(120);
    return QRect(x, top, qMax(1, width() - 2 * x), qMax(1, buttons - twipsToPx(120) - top));
}

void frmRRTabellen_print::layOutPage()
{
    sheet_->setGeometry(placeHeadingAndButtons());
    sheet_->update();
}

QTransform frmRRTabellen_print::toSheet(int page) const { return static_cast<PrintedSheet*>(sheet_)->toSheet(page); }

// Turns a point of the group page into one on the first sheet, in the order paintPlanned uses: the
// plan's scale, the groups' place, then the sheet.
QPointF frmRRTabellen_print::onSheet(const QPointF& pagePoint) const
{
    const PagePlan& first = shown_.front();
    return toSheet().map(first.groups + pagePoint * first.scale);
}

namespace {

// The room the groups have on a page under its heading (pixels).
QSize groupsRoom(const QSize& printable, const QFont& heading)
{
    // A printable area of 1000 x 700 with a heading 20 high leaves 998 x 668: one pixel off at
    // each edge for the frame lines, and 20 + 10 for the heading and the gap.
    const int h = QFontMetrics(heading).height() + kPaperHeadingGap;
    return QSize(printable.width() - 2 * kInkPx, printable.height() - 2 * kInkPx - h);
}

}  // namespace

GroupPageFit frmRRTabellen_print::paperFit(const QSize& printable, const QVector<GroupArrangement>& ways) const
{
    // Takes the same room and type limits as planPage, so a fit found here can be compared with
    // the plan for a single sheet.
    return layout_.choose(groupsRoom(printable, headerFont_), printedPointsAt(logicalDpiY()), kLargestOnPaper, true,
                          ways);
}

frmRRTabellen_print::PagePlan frmRRTabellen_print::planPage(const QSize& printable,
                                                            const GroupPageLayout& layout) const
{
    // Plans one sheet for the groups of the given layout. Which groups they are, and which sheet
    // of how many this is, the plan does not learn here; planPages enters that.
    PagePlan plan;
    const QSize room = groupsRoom(printable, headerFont_);
    plan.fit = layout.choose(room, printedPointsAt(logicalDpiY()), kLargestOnPaper, true);
    const int heading = QFontMetrics(headerFont_).height();
    // The groups in the middle of the room under the heading; made smaller
    // only where even the smallest type and the names cut do not fit.
    plan.scale = std::min({1.0, double(room.width()) / qMax(1, plan.fit.size.width()),
                           double(room.height()) / qMax(1, plan.fit.size.height())});
    const double left = kInkPx + (room.width() - plan.scale * plan.fit.size.width()) / 2;
    // The room already leaves out the heading, so this centres heading, gap and groups as one
    // block. For the fit of 800 x 500 the heading stands at (1 + 99, 1 + 84) = (100, 85), and with
    // a height of 20 the groups follow at y = 85 + 20 + 10 = 115.
    const double top = kInkPx + (room.height() - plan.scale * plan.fit.size.height()) / 2;
    // The heading above them on one line, within the same room.
    plan.heading = QRectF(left, top, printable.width() - kInkPx - left, heading);
    plan.groups = QPointF(left, top + heading + kPaperHeadingGap);
    return plan;
}

// Plans the sheets for a paper: one if it shows the names by the rule, otherwise as few as do. It
// leaves the groups with every wanted widget shown, so callers stand a sheet afterwards. The
// result is never empty.
QVector<frmRRTabellen_print::PagePlan> frmRRTabellen_print::planPages(const QSize& printable)
{
    // Every group measured as its fill shows it.
    standPage({});
    const int n = int(parts_.size());
    // A plan passes if it fits, cuts no name and is not scaled down; the small tolerance allows
    // for rounding in the scale.
    const auto byRule = [](const PagePlan& p) {
        return p.fit.fits && p.fit.names != NamesShown::Cut && p.scale >= 1.0 - 1e-9;
    };
    const PagePlan all = planPage(printable, layout_);
    if (n <= 1 || byRule(all))
        return {all};
    // As few sheets as show every name by the rule, their groups shared out
    // evenly in their order; where none do, a group to a sheet.
    QVector<PagePlan> pages;
    for (int sheets = 2; sheets <= n; ++sheets) {
        // The groups per sheet, rounded up. Eight groups go 4 + 4 on two sheets, 3 + 3 + 2 on
        // three and two each on four. For five to seven sheets this is still 2, which fills only
        // four, so they are skipped; eight sheets take one group each. That last step always
        // passes the check, so it is what remains when no division is readable.
        const int per = (n + sheets - 1) / sheets;
        if ((n + per - 1) / per != sheets)
            continue;  // the same sheets as fewer would take
        pages.clear();
        bool readable = true;
        for (int first = 0; first < n; first += per) {
            const int count = std::min(per, n - first);
            PagePlan plan = planPage(printable, layout_.part(first, count));
            plan.first = first;
            plan.count = count;
            readable = readable && byRule(plan);
            pages.append(plan);
        }
        if (readable)
            break;
    }
    // Numbered only now, as the total is known once the search has ended.
    for (int k = 0; k < pages.size(); ++k) {
        pages[k].sheet = k;
        pages[k].sheets = int(pages.size());
    }
    return pages;
}

// Gives a sheet its own heading. Where the page's "1 - 8" occurs in the text, the second of two
// sheets puts "5 - 8" there and adds its sheet number and the total. Without that range in the
// text only the addition is made. A single sheet, or a plan whose groups are not on this page,
// gets the heading unchanged.
QString frmRRTabellen_print::sheetHeading(const PagePlan& plan) const
{
    QString heading = header_->text();
    if (plan.sheets <= 1 || plan.count <= 0 || plan.first + plan.count > parts_.size())
        return heading;
    // The page's groups ("1 - 8") as those of the sheet ("5 - 8", "5").
    const auto groups = [](int first, int last) {
        return first == last ? QString::number(first) : QStringLiteral("%1 - %2").arg(first).arg(last);
    };
    const QString page = groups(range_.first, range_.last);
    // Taken from the groups' numbers, not their places: on a page of groups 9 to 16 the fifth
    // entry is group 13.
    const QString own = groups(parts_[plan.first].gruppe, parts_[plan.first + plan.count - 1].gruppe);
    if (const qsizetype at = heading.indexOf(page); at >= 0)
        heading.replace(at, page.size(), own);
    return heading + QStringLiteral(" - ") +
           mod_language::text(QStringLiteral("txt_blattnvonm"), QStringLiteral("Blatt %1 von %2"))
               .arg(plan.sheet + 1)
               .arg(plan.sheets);
}

// Brings the shared widgets into the state of one sheet: only its groups shown, placed by its fit,
// the page sized to it. A plan with count 0 stands for all groups.
void frmRRTabellen_print::standPage(const PagePlan& plan)
{
    for (int i = 0; i < parts_.size(); ++i) {
        const bool on = plan.count == 0 || (i >= plan.first && i < plan.first + plan.count);
        const GroupPart& p = parts_[i];
        // A legend no standing called for stays hidden even when its group is on the sheet.
        for (QWidget* w : {static_cast<QWidget*>(p.label), static_cast<QWidget*>(p.results),
                           static_cast<QWidget*>(p.table), static_cast<QWidget*>(p.dv), static_cast<QWidget*>(p.es)})
            w->setVisible(on && wanted_.contains(w));
    }
    // A plan without a fit, as planPages passes at its start, only restores what is shown and
    // moves nothing.
    if (plan.fit.size.isEmpty())
        return;
    if (plan.count == 0)
        layout_.apply(plan.fit);
    else
        layout_.part(plan.first, plan.count).apply(plan.fit);
    page_->resize(plan.fit.size.expandedTo(QSize(1, 1)));
}

// Paints a sheet that standPage has just stood, with the painter's origin at the corner of the
// printable area. The painter comes back as it was, ready for the next sheet.
void frmRRTabellen_print::paintPlanned(QPainter& painter, const PagePlan& plan)
{
    // Showing and resizing widgets leaves layout requests in the event queue; they are carried out
    // now, as painting would otherwise catch the old positions.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    painter.save();
    painter.setPen(QColor(0x40, 0x40, 0x40));
    drawTitle(painter, plan.heading, sheetHeading(plan), headerFont_, Qt::AlignLeft, kHeadingOneLineDownTo);
    painter.translate(plan.groups);
    painter.scale(plan.scale, plan.scale);
    renderWindow(page_, painter, QRegion(QRect(QPoint(0, 0), plan.fit.size)), false);
    painter.restore();
}

// For the window's own paper the plans are at hand. Another paper is planned just to be counted,
// which disturbs the shown groups, so the first sheet is stood again.
int frmRRTabellen_print::pageCount(const QSize& printable)
{
    if (printable == printable_)
        return int(shown_.size());
    const int n = int(planPages(printable).size());
    standPage(shown_.front());
    return n;
}

void frmRRTabellen_print::paintPage(QPainter& painter, const QSize& printable, int page)
{
    // Another paper (chosen in the print dialog): the groups laid out for
    // it while it is painted, then as the window's sheet has them again.
    const QVector<PagePlan> plans = printable == printable_ ? shown_ : planPages(printable);
    // A page number outside the plans paints nothing, but the first sheet is still put back below,
    // since planning alone has already changed what is shown.
    if (page >= 0 && page < plans.size()) {
        standPage(plans[page]);
        paintPlanned(painter, plans[page]);
    }
    standPage(shown_.front());
}

// Prints the sheets and closes the window once that has succeeded. If the job ends in any other
// way the window stays open and the result is false.
bool frmRRTabellen_print::PrintPage()
{
    PrintJob job;
    job.documentName = header_->text();
    job.orientation = QPageLayout::Landscape;
    job.leastMarginsMm = QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm);
    job.layoutOf = this;
    const PrintOutcome printed = printJob(this, job, [this](QPainter& painter, QPrinter& printer) {
        // The size comes from the printer and not from the window's sheet, because the paper may
        // have been changed in the dialog; the number of pages can differ with it.
        const QSize printable = enterPrintableArea(painter, printer);
        const int pages = pageCount(printable);
        for (int page = 0; page < pages; ++page) {
            // The painter stays on the printable area from page to page.
            if (page > 0 && !printer.newPage())
                return false;
            paintPage(painter, printable, page);
        }
        return true;
    });
    if (printed != PrintOutcome::Printed)
        return false;
    registration::closeWindow(this);
    return true;
}

// ================================================================ sheets

GridSheetWindow::GridSheetWindow(const QString& name, QWidget* parent) : KWindow(name, parent)
{
    // Builds the frame of a list and leaves the grid empty. The derived constructor fills it, and
    // its filling has to end with finishFill.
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

// Completes a filled grid. The headings are translated before the columns are fitted, so the
// widths are worked out with the texts the user sees, and the grid is placed beside the buttons
// last, when its widths are settled.
void GridSheetWindow::finishFill(int lastVisibleRow)
{
    mod_language::TranslateGridHeader(this, grid_);
    QVector<int> columns;
    for (int c = 0; c < grid_->Cols(); ++c)
        columns << c;
    FitColumnsToText(grid_, columns);  // names and machines whole
    fitAndCut(grid_, measure_, lastVisibleRow, false);
    keepFilledWidths(grid_);
    layOut();
    grid_->clearSelectionRows();
}

void GridSheetWindow::layOut()
{
    fitListBesideButtons(this, grid_, {print_, ende_}, 300);
}

void GridSheetWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOut();
}

// The title comes from the derived list, while the name of the printout is put together from the
// step, the round and the group.
bool GridSheetWindow::Print()
{
    return mod_printgrid::PrintGrid(grid_, 20, 25, 20, 20, printTitle(), {}, 0, this,
                                    printoutName(QStringList{deskStepName(objectName(), windowTitle())} +
                                                 roundPrintParts(desk_.round.pokalanid, desk_.round.rundenid) +
                                                 QStringList{groupPrintName(desk_.gruppe)}));
}

frmRRSpielplan::frmRRSpielplan(QWidget* parent) : GridSheetWindow(QStringLiteral("frmRRSpielplan"), parent)
{
    // Runs after the base constructor, which creates the grid, the measuring label and the desk's
    // group that the filling uses.
    FillGrid();
}

void frmRRSpielplan::FillGrid()
{
    resetGrid(grid_, {QStringLiteral("Spiel"), QStringLiteral("Spieler1"), QStringLiteral("Erg"), QStringLiteral("Spieler2")},
              {900, 2500, 900, 2500},
              {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
               Qt::AlignLeft | Qt::AlignVCenter});
    for (const Match& m : readMatches(desk_.round, desk_.gruppe)) {
        // The result column holds only a colon, even for a match that already has a result.
        grid_->AddItem(QStringList{QString::number(m.spielid), m.name1, QStringLiteral(":"), m.name2}.join(QLatin1Char('\t')));
        grid_->setCellName(grid_->dataRows(), 1, {{}, m.nachname1, m.vorname1, {}});
        grid_->setCellName(grid_->dataRows(), 3, {{}, m.nachname2, m.vorname2, {}});
    }
    finishFill(30);
}

QString frmRRSpielplan::printTitle() const
{
    // The group's number also serves as the board's: group 3 is titled with group 3 and board 3.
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
    // Lists the players of the whole round, not just of the desk's group. Group and id close the
    // sort order, so players of the same name keep a fixed order and number from one print to the
    // next. If the query fails, the grid keeps its headings only and is still finished below.
    if (auto r = kdb::Db::query(QStringLiteral("select Nachname, Vorname, Gruppe from T_Gruppen WHERE Pokalanid = ? AND "
                                               "Rundenid = ? ORDER BY Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, "
                                               "Gruppe, id"),
                                {desk_.round.pokalanid, desk_.round.rundenid})) {
        int n = 0;
        while (r->next()) {
            // The number counts rows in sorted order from 1 and is not stored anywhere; the last
            // column is left empty.
            grid_->AddItem(QStringList{QString::number(++n), r->value(0).toString() + QLatin1Char(' ') + r->value(1).toString(),
                                       r->value(2).toString(), QString()}
                               .join(QLatin1Char('\t')));
            grid_->setCellName(grid_->dataRows(), 1, {{}, r->value(0).toString(), r->value(1).toString(), {}});
        }
    }
    finishFill(25);
}

QString frmRRSpieler::printTitle() const
{
    // Names the round but no group, since the list covers all of them.
    return rundenbezeichnung_ + QStringLiteral(" - ") +
           mod_language::text(QStringLiteral("txt_boarduebersicht"), QStringLiteral("Spieler-/Boardübersicht")) +
           QLatin1Char(' ');
}


}  // namespace kordavin::groups

#include "moc_frm_rrtabellen.cpp"
