// Every menu item and the Control Desk, opened in the whole program with a few
// tournaments of every mode, in German and in English, on a new database and
// on one an older version of the program made, and on an event under way (drawn and played
// rounds of every mode): each opens its window whole inside the work area, in
// English no title, control or heading still shows a German text of the text
// table (whole or as a part of a joined caption) or a window's internal
// name, every heading shows its text whole, buttons and labels of the
// windows of master data, tournaments and registration show their text whole,
// and in every window the line edits and grid cells show the stored data
// whole (names of up to 30 characters, amounts up to 9999,99). On a screen
// of 1024 x 768 and on a work area of 1366 x 723 (a task bar), every window
// lies inside the area it is given, its controls and scroll bars inside the
// window, no control over a scroll bar, and every text shortened to fit
// answers a tooltip with its whole.
#include "window_tour_fixture.h"

#include "app/register_windows.h"
#include "demo_event.h"
#include "foundation/flexgrid.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"
#include "setup/frm_pokalane.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "registration/entrants.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "rankings/frm_ranglisten.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/two_level_editor.h"
#include "registration/player_sheet.h"
#include "registration/frm_spieleruebern_t.h"
#include "setup/control_desk.h"
#include "setup/setup_data.h"

#include <QAbstractButton>
#include <QPaintEngine>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtMath>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QAbstractScrollArea>
#include <QDir>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <iostream>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// Menu items that leave the program or start something outside it.
const QSet<QString> kNotWindows = {QStringLiteral("ende"), QStringLiteral("homepage"), QStringLiteral("htmlhilfe"),
                                   QStringLiteral("pdfhilfe"), QStringLiteral("initdb")};

// The windows whose layout this test holds to showing every text whole.
const QSet<QString> kCheckedLayouts = {
    QStringLiteral("DemoMDI"),          QStringLiteral("frmSpieler"),         QStringLiteral("frmTeams"),
    QStringLiteral("frmVereine"),       QStringLiteral("frmAutomaten"),       QStringLiteral("frmPokalane"),
    QStringLiteral("frmControlDesk"),   QStringLiteral("frmSystem"),          QStringLiteral("frmLanguage"),
    QStringLiteral("frmRundenstart"),   QStringLiteral("frmSpieler_T"),       QStringLiteral("frmSpieleruebern_T"),
    QStringLiteral("frmAutomaten_T"),   QStringLiteral("frmSpielernachm_T"),  QStringLiteral("frmSpielernachm_RR")};

QString visibleText(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

// A button, combo box or one-line label narrower than its text.
bool clipped(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox o;
        o.initFrom(c);
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        return !c->isEditable() && c->fontMetrics().horizontalAdvance(c->currentText().trimmed()) > field.width() + 1;
    }
    auto* l = qobject_cast<QLabel*>(w);
    if (l && (l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText))
        return false;
    if (!l && !qobject_cast<QAbstractButton*>(w))
        return false;
    const QString t = visibleText(w).remove(QLatin1Char('&')).trimmed();
    if (t.trimmed().isEmpty())
        return false;
    const int need = w->fontMetrics().horizontalAdvance(t);
    const int room = l ? l->contentsRect().width() : w->width() - 8;
    return need > room + 1;
}

// The heading of a window: a label in a font larger than the labels'.
bool heading(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) && w->font().pointSizeF() > QApplication::font().pointSizeF() + 2;
}

// A line edit whose text is wider than the room it has for it.
bool clippedEdit(QLineEdit* e)
{
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return false;
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    const int room = r.width() - m.left() - m.right() - 4;  // the edit's own side margins
    return e->fontMetrics().horizontalAdvance(e->text()) > room;
}

// The grid cells (header and data, visible columns) whose text is wider than
// the column, read through the grid's own interface.
QStringList clippedCells(FlexGrid* g)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        const int room = twipsToPx(g->ColWidth(c)) - 6;  // the cell's side padding
        for (int r = 0; r < g->Rows(); ++r) {
            // A cell of several lines shows each of them whole.
            for (const QString& line : g->TextMatrix(r, c).split(QLatin1Char('\n'))) {
                const QString t = line.trimmed();
                if (!t.isEmpty() && QFontMetrics(g->CellFont(r, c)).horizontalAdvance(line.trimmed()) > room)
                    out << QStringLiteral("\"%1\" (row %2, column %3)").arg(t).arg(r).arg(c);
            }
        }
    }
    return out;
}

// A text with German letters that are not part of the names the test set up
// (a German text shipped without an English row).
bool germanWithoutData(QString t)
{
    for (const char* name : {"Frühjahrspokal", "Ärger", "Söhne", "Öztürk", "Groß", "Müller-Lüdenscheidt", "Krüger",
                             "Jürgen", "Schröder", "Meier-Lüdenscheidt", "Süd", "SÜD"})
        t.remove(QString::fromUtf8(name));
    static const QRegularExpression german(QString::fromUtf8("[äöüÄÖÜß]"));
    return t.contains(german);
}

// A control's rectangle in the coordinates of its window.
QRect inWindow(QWidget* c, QWidget* w) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); }

// Whether c lies within what a scroll area shows and scrolls (its parts are
// reached by its scroll bars, not by the window's room).
bool scrolledContent(QWidget* c, QWidget* w)
{
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (auto* a = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); a && a->viewport() == p)
            return true;
    return false;
}

// The whole text of a cell: what a list grid holds, else what the view shows.
QString wholeText(QAbstractItemView* v, const QModelIndex& i)
{
    if (auto* g = qobject_cast<FlexGrid*>(v))
        return g->TextMatrix(i.row() + 1, i.column());
    return i.data(Qt::DisplayRole).toString();
}

// Whether a cell is drawn shorter than its text: it shows another text than
// its whole (a name shortened), or a line of its text in the cell's font is
// wider than the room its rectangle leaves the text (the margins at either
// side and a picture before it).
bool drawnShorter(QAbstractItemView* v, const QModelIndex& i, const QRect& cell)
{
    const QString shown = i.data(Qt::DisplayRole).toString();
    if (shown != wholeText(v, i))
        return true;
    QFont font = v->font();
    if (auto* g = qobject_cast<FlexGrid*>(v))
        font = g->CellFont(i.row() + 1, i.column());
    else if (const QVariant f = i.data(Qt::FontRole); f.isValid())
        font = qvariant_cast<QFont>(f);
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    int room = cell.width() - 2 * margin;
    if (!i.data(Qt::DecorationRole).isNull())
        room -= v->iconSize().isValid() ? v->iconSize().width() + 2 * margin
                                        : v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v) + 2 * margin;
    const QFontMetrics fm(font);
    for (const QString& line : shown.split(QLatin1Char('\n')))
        if (fm.horizontalAdvance(line) > room)
            return true;
    return false;
}

// The cells of a grid or list in view (the header cells of a list grid
// among them) drawn shorter than their text whose tooltip is not their whole
// text, as the resting mouse shows it.
QStringList cutCellFaults(QAbstractItemView* v, const QString& form)
{
    QStringList faults;
    QAbstractItemModel* model = v->model();
    const QRect view = v->viewport()->rect();
    if (!model || view.isEmpty())
        return faults;
    const auto expect = [&](QWidget* at, const QRect& cell, const QString& whole, const QString& where) {
        const QString tip = tooltipAt(at, cell.center());
        if (tip != whole)
            faults << QStringLiteral("%1 (%2): shortened \"%3\" (%4) answers the tooltip \"%5\"")
                          .arg(form, v->objectName(), whole, where, tip);
    };
    // The rows in view: of a table each row, of a tree each row shown.
    QVector<QModelIndex> rows;
    for (QModelIndex i = v->indexAt(QPoint(view.left() + 1, view.top() + 1)); i.isValid();) {
        if (v->visualRect(i).top() >= view.bottom())
            break;
        rows << i.siblingAtColumn(0);
        if (auto* tree = qobject_cast<QTreeView*>(v))
            i = tree->indexBelow(i);
        else
            i = i.siblingAtRow(i.row() + 1);
    }
    for (const QModelIndex& first : rows)
        for (int c = 0; c < model->columnCount(first.parent()); ++c) {
            const QModelIndex i = first.siblingAtColumn(c);
            const QRect cell = v->visualRect(i);
            // Cells shown whole across (a list scrolled sideways shows the
            // rest of a cell when scrolled to it).
            if (cell.width() <= 0 || cell.left() < view.left() || cell.right() > view.right() ||
                !drawnShorter(v, i, cell))
                continue;
            expect(v->viewport(), cell, wholeText(v, i), QStringLiteral("row %1, column %2").arg(i.row() + 1).arg(c));
        }
    if (auto* g = qobject_cast<FlexGrid*>(v)) {
        QHeaderView* h = g->horizontalHeader();
        for (int c = 0; c < g->Cols(); ++c) {
            const QString text = g->TextMatrix(0, c);
            const QRect cell(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
            if (g->isColumnHidden(c) || cell.left() < 0 || cell.right() > h->viewport()->width() ||
                text.trimmed().isEmpty())
                continue;
            // The header's text stands 4 pixels in from either edge.
            int need = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                need = qMax(need, QFontMetrics(g->CellFont(0, c)).horizontalAdvance(line));
            if (need + 8 > cell.width())
                expect(h->viewport(), cell, text, QStringLiteral("header, column %1").arg(c));
        }
    }
    return faults;
}

// What a user would find cut or covered in a window given `room` (its own
// rectangle): a control reaching past the window's edge (a label by its
// text), a scroll bar another control lies on, a name or text shortened to
// fit without its whole as a tooltip.
QStringList geometryFaults(QWidget* w, const QString& form)
{
    QStringList faults;
    const QRect room = w->rect();
    QList<QWidget*> shown;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w) && !c->isWindow() && !c->size().isEmpty() && !scrolledContent(c, w))
            shown << c;
    for (QWidget* c : shown) {
        QRect r = inWindow(c, w);
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap())
            r.setWidth(qMin(r.width(), l->sizeHint().width()));
        if (!room.contains(r))
            faults << QStringLiteral("%1 (%2): past the window's edge (%3,%4 %5x%6 in %7x%8)")
                          .arg(form, c->objectName())
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(room.width()).arg(room.height());
    }
    // No control lies on a scroll bar.
    for (QWidget* c : shown) {
        auto* area = qobject_cast<QAbstractScrollArea*>(c);
        if (!area)
            continue;
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            if (!bar->isVisibleTo(w))
                continue;
            const QRect br = inWindow(bar, w);
            for (QWidget* o : shown) {
                const bool control = qobject_cast<QAbstractButton*>(o) || qobject_cast<QComboBox*>(o) ||
                                     qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractScrollArea*>(o) ||
                                     (qobject_cast<QLabel*>(o) && !visibleText(o).trimmed().isEmpty());
                if (control && o != area && !area->isAncestorOf(o) && !o->isAncestorOf(area) &&
                    inWindow(o, w).intersects(br))
                    faults << QStringLiteral("%1 (%2): lies on the scroll bar of %3").arg(form, o->objectName(),
                                                                                         area->objectName());
            }
        }
    }
    // A text shortened to fit answers a tooltip with its whole.
    for (QWidget* c : shown) {
        if (auto* l = qobject_cast<QLabel*>(c); l && l->text().contains(QChar(0x2026)) && l->toolTip().isEmpty())
            faults << QStringLiteral("%1 (%2): shortened \"%3\" without a tooltip").arg(form, l->objectName(), l->text());
        if (auto* v = qobject_cast<QAbstractItemView*>(c))
            faults << cutCellFaults(v, form);
    }
    return faults;
}

// A control a user reads or uses: a button, a field, a list, a text.
bool readOrUsed(QWidget* c)
{
    if (auto* l = qobject_cast<QLabel*>(c))
        return !l->text().trimmed().isEmpty() || !l->pixmap().isNull();
    if (auto* g = qobject_cast<QGroupBox*>(c))
        return !g->title().trimmed().isEmpty();
    return qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
           qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QAbstractItemView*>(c) ||
           qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c);
}

// What a control shows, in its own coordinates: a label of one line its
// text (as far as the label reaches), any other control the whole of it.
QRect shownPart(QWidget* c)
{
    auto* l = qobject_cast<QLabel*>(c);
    if (!l || l->wordWrap() || !l->pixmap().isNull())
        return c->rect();
    const QSize text(qMin(c->width(), l->sizeHint().width()), c->height());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, c->rect());
}

// The part of a window the user sees without making anything larger: of a
// window of the work area what lies inside the area.
QRect visiblePart(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->mdiArea()) {
        QWidget* area = sub->mdiArea()->viewport();
        return QRect(w->mapFrom(area, QPoint(0, 0)), area->size()) & w->rect();
    }
    return w->rect();
}

// Whether `part` of `c` (in its coordinates) can be seen in window `w`:
// inside the window's visible part, or on the page of a scroll area whose
// bars can bring it into the area's view, which itself can be seen.
bool inReach(QWidget* w, QWidget* c, QRect part)
{
    for (QWidget* p = c; p && p != w; p = p->parentWidget()) {
        QWidget* view = p->parentWidget();
        auto* area = view ? qobject_cast<QAbstractScrollArea*>(view->parentWidget()) : nullptr;
        if (!area || area->viewport() != view || qobject_cast<QAbstractItemView*>(area))
            continue;
        // `p` is the page the area scrolls: the bars reach from its top left
        // corner as far as the view and their range.
        const QRect onPage(c->mapTo(p, part.topLeft()), part.size());
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        const QRect reach(0, 0, view->width() + across->maximum() - across->minimum(),
                          view->height() + down->maximum() - down->minimum());
        if (!reach.contains(onPage))
            return false;
        for (QScrollBar* bar : {across, down})
            if (bar->maximum() > bar->minimum() && !bar->isVisibleTo(w))
                return false;
        c = view;
        part = view->rect();
        p = view;
    }
    return visiblePart(w).contains(QRect(c->mapTo(w, part.topLeft()), part.size()));
}

// The buttons, fields, lists and texts of a window that the user can bring
// into view neither as it stands nor by any scroll bar of its own, and the
// columns or rows of a list that neither the list nor its window can show.
QStringList reachFaults(QWidget* w, const QString& form)
{
    QStringList faults;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || c->isWindow() || c->size().isEmpty() || !readOrUsed(c))
            continue;
        // The parts of a list, a combo box or a spin box go with it.
        bool part = false;
        for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
            part = part || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) ||
                   qobject_cast<QAbstractSpinBox*>(p);
        if (part)
            continue;
        const QRect r = shownPart(c);
        if (!inReach(w, c, r))
            faults << QStringLiteral("%1 (%2): out of reach at %3,%4 %5x%6 (seen: %7,%8 %9x%10)")
                          .arg(form, c->objectName())
                          .arg(c->mapTo(w, r.topLeft()).x()).arg(c->mapTo(w, r.topLeft()).y())
                          .arg(r.width()).arg(r.height())
                          .arg(visiblePart(w).x()).arg(visiblePart(w).y())
                          .arg(visiblePart(w).width()).arg(visiblePart(w).height());
        if (auto* table = qobject_cast<QTableView*>(c)) {
            const QSize cells(table->horizontalHeader()->length(), table->verticalHeader()->length());
            if ((table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                 cells.width() > table->viewport()->width() + 1) ||
                (table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                 cells.height() > table->viewport()->height() + 1))
                faults << QStringLiteral("%1 (%2): cells out of reach (%3x%4 in %5x%6)")
                              .arg(form, c->objectName())
                              .arg(cells.width()).arg(cells.height())
                              .arg(table->viewport()->width()).arg(table->viewport()->height());
        }
    }
    return faults;
}

// Whether `c` is a part of a control that is taken whole (a list's
// viewport, a combo box's field, a game box's name field) below `w`.
bool partOfControl(QWidget* c, QWidget* w)
{
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<knockout::GameBoxWidget*>(p))
            return true;
    return false;
}

// Whether `c` stands in a bracket sheet's game window or in the referee
// list that opens beside it.
bool inGameWindow(QWidget* c)
{
    for (QWidget* p = c; p; p = p->parentWidget())
        if (qobject_cast<knockout::GameDialog*>(p) || p->objectName() == QStringLiteral("RefereeFrame"))
            return true;
    return false;
}

// The part of `c` the user sees now, in the coordinates of window `w`: what
// it shows (a label its text), cut by every widget around it (a scrolled
// page by its view) and by the part of the window that is seen.
QRect seenNow(QWidget* w, QWidget* c)
{
    // A label's text takes the height of its lines, wherever the label
    // stands them.
    const auto text = [](QWidget* x) {
        QRect part = shownPart(x);
        if (auto* l = qobject_cast<QLabel*>(x); l && l->pixmap().isNull() && !l->text().isEmpty()) {
            const int lines = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            if (lines > 0 && lines < part.height())
                part = QStyle::alignedRect(l->layoutDirection(), l->alignment(), QSize(part.width(), lines), part);
        }
        return part;
    };
    QRect part = text(c);
    // A game box by the fields it shows, its caption by its text.
    if (auto* box = qobject_cast<knockout::GameBoxWidget*>(c)) {
        part = QRect();
        for (QWidget* field : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!field->isHidden())
                part |= field == box->caption() ? text(field).translated(field->pos()) : field->geometry();
    }
    QRect r(c->mapTo(w, part.topLeft()), part.size());
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        r &= QRect(p->mapTo(w, QPoint(0, 0)), p->size());
    return r & visiblePart(w);
}

// The controls of a window that lie over one another: buttons, fields,
// lists, texts and game boxes, each taken whole, none the parent of the
// other. A picture is no control; the game window stands over the sheet's
// boxes by design, but not over its lists and buttons.
QStringList overlapFaults(QWidget* w, const QString& form)
{
    QList<QPair<QWidget*, QRect>> controls;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || c->isWindow() || c->size().isEmpty() || partOfControl(c, w))
            continue;
        auto* l = qobject_cast<QLabel*>(c);
        if (!qobject_cast<knockout::GameBoxWidget*>(c) && (!readOrUsed(c) || (l && !l->pixmap().isNull())))
            continue;
        const QRect r = seenNow(w, c);
        if (!r.isEmpty())
            controls.append({c, r});
    }
    QStringList faults;
    // A text that breaks its lines shows all of them.
    for (const auto& [c, r] : std::as_const(controls))
        if (auto* l = qobject_cast<QLabel*>(c); l && l->wordWrap() && l->heightForWidth(l->width()) > l->height())
            faults << QStringLiteral("%1 (%2 \"%3\"): its lines cut (%4 of %5 px)")
                          .arg(form, l->objectName(), l->text().left(24))
                          .arg(l->height()).arg(l->heightForWidth(l->width()));
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i].first;
            QWidget* b = controls[j].first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !controls[i].second.intersects(controls[j].second))
                continue;
            const auto listOrButton = [](QWidget* x) {
                return qobject_cast<FlexGrid*>(x) || qobject_cast<QAbstractButton*>(x);
            };
            if (inGameWindow(a) != inGameWindow(b) && !listOrButton(inGameWindow(a) ? b : a))
                continue;
            const auto name = [](QWidget* x) {
                const QString t = visibleText(x).left(24);
                return t.isEmpty() ? x->objectName() : QStringLiteral("%1 \"%2\"").arg(x->objectName(), t);
            };
            faults << QStringLiteral("%1 (%2): lies over %3").arg(form, name(a), name(b));
        }
    return faults;
}

// Takes down the lines of text a widget draws on it: each with where it
// starts and ends across (in the coordinates of what is drawn) and its
// baseline.
class DrawnTexts : public QPaintDevice, public QPaintEngine {
public:
    struct Line {
        QString text;
        qreal left, right, baseline;
    };
    explicit DrawnTexts(QWidget* like) : QPaintEngine(AllFeatures), like_(like) {}
    QPaintEngine* paintEngine() const override { return const_cast<DrawnTexts*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return User; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = state->transform().map(p);
        // A line may be drawn in several pieces (a sign of another font).
        for (Line& l : lines)
            if (qAbs(l.baseline - at.y()) < 0.5 && qAbs(l.right - at.x()) < 0.5) {
                l.text += item.text();
                l.right = at.x() + item.width();
                return;
            }
        lines.append({item.text(), at.x(), at.x() + item.width(), at.y()});
    }
    QList<Line> lines;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return like_->width();
        case PdmHeight: return like_->height();
        case PdmDpiX: case PdmPhysicalDpiX: return like_->logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return like_->logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 0;
        }
    }

private:
    QWidget* like_;
};

// The labels of a window shown shorter than their text (a line cut at the
// label's edge) whose resting mouse does not answer the whole text, or that
// draw a line past their own or their parent's edge instead of its start
// ending in "…".
QStringList cutLabelFaults(QWidget* w, const QString& form)
{
    QStringList faults;
    QList<QPointer<QLabel>> labels;
    for (QLabel* l : w->findChildren<QLabel*>())
        labels << l;
    for (const QPointer<QLabel>& l : std::as_const(labels)) {
        if (!l)
            continue;
        // A game box's caption counts as a label; its fields keep their own rule.
        const auto* box = qobject_cast<knockout::GameBoxWidget*>(l->parentWidget());
        if (!l->isVisibleTo(w) || l->isWindow() || (partOfControl(l, w) && !(box && box->caption() == l)) ||
            l->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // Where the mouse rests on it, not on a window standing over it.
        const QRect seen = seenNow(w, l);
        if (seen.isEmpty() || w->childAt(seen.center()) != l)
            continue;
        if (clipped(l) && tooltipAt(w, seen.center()) != l->text())
            faults << QStringLiteral("%1 (%2): cut \"%3\" without its whole as tooltip").arg(form, l->objectName(),
                                                                                           l->text());
        // What it draws stays inside it and what its parent shows: shortened,
        // it ends in "…".
        const QWidget* parent = l->parentWidget();
        QRegion room = QRegion(l->contentsRect()) & QRect(-l->pos(), parent->size());
        if (!parent->mask().isEmpty())
            room &= parent->mask().translated(-l->pos());
        DrawnTexts drawn(l);
        l->render(&drawn);
        for (const DrawnTexts::Line& d : std::as_const(drawn.lines))
            if (!(QRegion(QRect(qFloor(d.left) + 1, qRound(d.baseline) - 1, qMax(1, qCeil(d.right - d.left) - 2), 1)) -
                  room)
                     .isEmpty())
                faults << QStringLiteral("%1 (%2): \"%3\" cut at its edge without \"…\"").arg(form, l->objectName(),
                                                                                             d.text);
    }
    return faults;
}

// The header cells of the lists of a window in view that draw a line of
// their text past the few pixels kept free at either side of the cell, or
// draw another text than that line whole or its start ending in "…" (a text
// cut at its start), or are narrower than their text and do not answer it
// whole as their tooltip.
QStringList headerTextFaults(QWidget* w, const QString& form)
{
    QStringList faults;
    for (FlexGrid* g : w->findChildren<FlexGrid*>()) {
        QHeaderView* h = g->horizontalHeader();
        if (!g->isVisibleTo(w) || !h->isVisibleTo(w))
            continue;
        for (int c = 0; c < g->Cols(); ++c) {
            const QString text = g->TextMatrix(0, c);
            const QRect cell(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
            if (g->isColumnHidden(c) || cell.width() <= 0 || cell.left() < 0 ||
                cell.right() >= h->viewport()->width() || text.trimmed().isEmpty())
                continue;
            const auto fault = [&](const QString& what) {
                faults << QStringLiteral("%1 (%2): header \"%3\" (column %4) %5")
                              .arg(form, g->objectName(), text)
                              .arg(c)
                              .arg(what);
            };
            DrawnTexts drawn(h->viewport());
            h->viewport()->render(&drawn, QPoint(), QRegion(cell));
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = line.trimmed();
            bool shortened = false;
            for (const DrawnTexts::Line& l : std::as_const(drawn.lines)) {
                const QString shown = l.text.trimmed();
                const bool whole = lines.contains(shown);
                const bool startShown = shown.endsWith(QChar(0x2026)) &&
                                        std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                                            return line.startsWith(shown.chopped(1));
                                        });
                shortened = shortened || !whole;
                if ((!whole && !startShown) || l.left < 3.5 || l.right > cell.width() - 3.5)
                    fault(QStringLiteral("shows \"%1\" from %2 to %3 px of %4")
                              .arg(l.text).arg(l.left).arg(l.right).arg(cell.width()));
            }
            if (shortened && tooltipAt(h->viewport(), cell.center()) != text)
                fault(QStringLiteral("shortened without its whole as tooltip"));
        }
    }
    return faults;
}

// The buttons of a window that Tab does not reach, or that are not seen
// whole once they have the keys. Tab goes round from the window itself;
// buttons that take no keys at all (a bracket sheet's, whose keys go to its
// game window) are left out.
QStringList tabFaults(QWidget* w, const QString& form)
{
    QList<QAbstractButton*> buttons;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisibleTo(w) && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) && !b->isWindow())
            buttons << b;
    if (buttons.isEmpty())
        return {};
    const int steps = 2 * int(w->window()->findChildren<QWidget*>().size()) + 4;
    w->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    settle();
    QSet<QAbstractButton*> reached;
    QStringList faults;
    for (int i = 0; i < steps && reached.size() < buttons.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w, Qt::Key_Tab);
        settle();
        auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (!b || !buttons.contains(b) || reached.contains(b))
            continue;
        reached.insert(b);
        if (seenNow(w, b) != QRect(b->mapTo(w, QPoint(0, 0)), b->size()))
            faults << QStringLiteral("%1 (%2 \"%3\"): not in view when Tab gives it the keys")
                          .arg(form, b->objectName(), b->text());
    }
    for (QAbstractButton* b : buttons)
        if (!reached.contains(b))
            faults << QStringLiteral("%1 (%2 \"%3\"): not reached by Tab").arg(form, b->objectName(), b->text());
    return faults;
}

// The windows of the program that stand on the screen.
QSet<QWidget*> windowsShown()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            out.insert(w);
    return out;
}

QString toldText(const PromptScript& prompts)
{
    QStringList told;
    for (const PromptRequest& p : prompts.log())
        told << p.text;
    return told.join(QStringLiteral(" | "));
}

// Another program holds the file for what is opened in between (an action
// of the user), with a short busy time-out.
class FileHeld {
public:
    explicit FileHeld(const QString& file) : other_(file) { kdb::Db::setBusyTimeout(300); }
    ~FileHeld() { kdb::Db::setBusyTimeout(5000); }
    bool hold()
    {
        kdb::Db::endAction();
        return other_.hold();
    }
    void release()
    {
        other_.release();
        kdb::Db::endAction();
    }

private:
    OtherProgram other_;
};

bool toldHeldOnce(const PromptScript& prompts)
{
    return prompts.count() == 1 && prompts.lastText().contains(QStringLiteral("von einem anderen Programm benutzt"));
}

}  // namespace

// The members of the fixture (window_tour_fixture.h).

    void WindowTour::fillTournaments()
    {
        for (const char* name : {"O'Brien Cup", "Frühjahrspokal Ärger & Söhne"}) {
            setup::TournamentSheet t;
            t.mode = QStringLiteral("A");
            t.name = QString::fromUtf8(name);
            t.machines = 1;
            ASSERT_TRUE(setup::saveTournament(t).ok);
        }
        for (const char* n : {"Adler", "O'Neill", "Öztürk", "Groß", "Müller-Lüdenscheidt"})
            sql(QStringLiteral("insert into Spieler (m_nname, m_vname) values (?, 'Anna')"), {QString::fromUtf8(n)});
        QVector<registration::Pick> picks;
        auto rows = Db::query(QStringLiteral("select m_id, m_nname from Spieler ORDER BY m_id"));
        while (rows->next())
            picks.append({rows->value(0).toLongLong(), rows->value(1).toString()});
        int number = 10;  // clear of the rounds an older file may hold
        for (const auto& t : setup::loadTournaments()) {
            for (const char* mode : {"RR", "KO", "DKO"}) {
                setup::RoundSheet r;
                r.mode = QStringLiteral("A");
                r.Pokalanid = t.Pokalanid;
                r.fields[setup::RoundSheet::Name] = QStringLiteral("Runde %1 %2").arg(++number).arg(QLatin1String(mode));
                r.fields[setup::RoundSheet::Number] = QString::number(number);
                r.fields[setup::RoundSheet::EntryFee] = userLocale().toString(2.5, 'f', 2);
                r.modeCode = QLatin1String(mode);
                const auto check = setup::saveRound(r);
                ASSERT_TRUE(check.ok) << check.control.toStdString() << " " << mode;
                registration::registerPlayers({t.Pokalanid, number}, r.modeCode, picks);
            }
        }
    }

    void WindowTour::useLanguage(int language)
    {
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {language});
        mod_language::LoadGlobalTexts();
    }

    void WindowTour::showSheet(QWidget* w)
    {
        auto longestRow = [](FlexGrid* g, const std::function<bool(int)>& eligible) {
            int best = 0, length = -1;
            for (int r = 1; r < g->Rows(); ++r) {
                int n = 0;
                for (int c = 0; c < g->Cols(); ++c)
                    n += int(g->TextMatrix(r, c).size());
                if (eligible(r) && n > length) {
                    best = r;
                    length = n;
                }
            }
            return best;
        };
        if (auto* list = qobject_cast<MasterDataForm*>(w)) {
            if (const int r = longestRow(list->grid(), [](int) { return true; })) {
                list->grid()->setRow(r);
                list->Change();
                settle();
            }
        } else if (auto* admin = qobject_cast<PokalaneWindow*>(w)) {
            // A round: the sheet with the most fields.
            const int r = longestRow(admin->grid(), [admin](int row) {
                return admin->grid()->TextMatrix(row, 1) == QStringLiteral("1");
            });
            if (r) {
                admin->selectRow(r);
                admin->changeClicked();
                settle();
                // A new round of that tournament: the numbers stay, the mode
                // asks to be chosen.
                admin->cancelRoundClicked();
                int t = r;
                while (t > 1 && admin->grid()->TextMatrix(t, 1) != QStringLiteral("0"))
                    --t;
                admin->selectRow(t);
                admin->newRoundClicked();
                settle();
            }
        }
    }

    QStringList WindowTour::tour(const QString& picturePrefix, bool english, bool everySheet, const QRect& screen)
    {
        QStringList faults;
        const QSet<QString> germanOnly = english ? germanOnlyTexts() : QSet<QString>();
        ScreenSeam::setAvailable(screen);
        DemoMDI* m = frame::loadMainWindow();
        settle();
        m->showNormal();
        m->resize(screen.width(), screen.height() - kTitleBar);
        settle();
        const auto inspect = [&](QWidget* w) {
            const QString form = mod_language::formName(w);
            QList<QWidget*> controls = w->findChildren<QWidget*>();
            controls.prepend(w);
            for (QWidget* c : controls) {
                if (!c->isVisibleTo(w))
                    continue;
                const QString t = c == w ? w->windowTitle() : visibleText(c);
                if (english && (!untranslatedPart(t, germanOnly).isEmpty() || germanWithoutData(t)))
                    faults << QStringLiteral("%1 (%2): German text \"%3\"").arg(form, c->objectName(), t);
                if (c != w && kCheckedLayouts.contains(form) && clipped(c))
                    faults << QStringLiteral("%1 (%2): cut text \"%3\"").arg(form, c->objectName(), t);
                else if (c != w && heading(c) && clipped(c))
                    faults << QStringLiteral("%1 (%2): cut heading \"%3\"").arg(form, c->objectName(), t);
                if (auto* e = qobject_cast<QLineEdit*>(c); e && clippedEdit(e))
                    faults << QStringLiteral("%1 (%2): cut data \"%3\"").arg(form, c->objectName(), e->text());
                if (auto* g = qobject_cast<FlexGrid*>(c))
                    for (const QString& cell : clippedCells(g))
                        faults << QStringLiteral("%1 (%2): cut data %3").arg(form, c->objectName(), cell);
            }
            faults << geometryFaults(w, form) << reachFaults(w, form);
            if (alsoCheck_)
                faults << alsoCheck_(w, form);
            // A window of its own takes no more than the area (the screen
            // without a display puts it past its frame's margins).
            if (w->isWindow() && (w->width() > screen.width() || w->height() > screen.height()))
                faults << QStringLiteral("%1: opens outside the work area (%2,%3 %4x%5)")
                              .arg(form)
                              .arg(w->geometry().x()).arg(w->geometry().y())
                              .arg(w->geometry().width()).arg(w->geometry().height());
            // Whole inside the work area, wherever it was put.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                const QRect area(QPoint(0, 0), m->mdiArea()->viewport()->size());
                const QRect g = sub->geometry();
                const bool fits = g.width() <= area.width() && g.height() <= area.height();
                if (!sub->isMaximized() && (fits ? !area.contains(g) : g.topLeft() != QPoint(0, 0)))
                    faults << QStringLiteral("%1: opens outside the work area").arg(form);
            }
            // Data sheets show a stored record in their fields.
            showSheet(w);
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->isVisibleTo(w) && clippedEdit(e))
                    faults << QStringLiteral("%1 (%2): cut data \"%3\"").arg(form, e->objectName(), e->text());
            for (QComboBox* c : w->findChildren<QComboBox*>())
                if (c->isVisibleTo(w) && clipped(c))
                    faults << QStringLiteral("%1 (%2): cut text \"%3\"").arg(form, c->objectName(), c->currentText());
            faults << reachFaults(w, form);
        };
        QStringList items;
        for (QMenu* menu : m->menuBarMenus())
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !kNotWindows.contains(a->objectName()))
                    items << a->objectName();
        for (const QString& name : items) {
            frame::mainWindow()->item(name)->trigger();
            settle();
            QMdiSubWindow* sub = frame::mainWindow()->mdiArea()->activeSubWindow();
            QWidget* w = sub ? sub->widget() : nullptr;
            if (!w) {
                faults << QStringLiteral("%1: no window").arg(name);
                continue;
            }
            inspect(w);
            // The rankings desk: each kind of list it opens beside it.
            if (auto* desk = qobject_cast<ControlDesk*>(w); desk && name == QStringLiteral("rlanzeige")) {
                QSet<QString> opened;
                for (const desk::DeskNode& n : desk->tree().nodes) {
                    if (n.window.isEmpty() || opened.contains(n.window))
                        continue;
                    opened.insert(n.window);
                    desk->clickNode(n.key);
                    settle();
                    if (QWidget* list = findStepWindow(n.window)) {
                        inspect(list);
                        if (!picturePrefix.isEmpty())
                            grabToPng(frame::mainWindow(), picturePrefix + QStringLiteral("_rl_") + n.window);
                    }
                }
            }
            if (picturePrefix.isEmpty())
                continue;
            // Maximised for its picture, then back as it was opened.
            QMdiSubWindow* s = frame::mainWindow()->mdiArea()->activeSubWindow();
            const bool wasMaximized = !s || s->isMaximized();
            if (s)
                s->showMaximized();
            settle();
            grabToPng(frame::mainWindow(), picturePrefix + QLatin1Char('_') + name);
            if (!wasMaximized)
                s->showNormal();
            settle();
        }
        // Every step window the desk offers, once per window and mode.
        frame::mainWindow()->mdiArea()->closeAllSubWindows();
        settle();
        frame::mainWindow()->item(QStringLiteral("controldesk"))->trigger();
        settle();
        if (ControlDesk* d = ControlDesk::instance()) {
            const QVector<desk::DeskNode> nodes = d->tree().nodes;
            QSet<QString> seen;
            for (const desk::DeskNode& n : nodes) {
                // Taking players over: once for every round it takes them into.
                const QString once = everySheet || n.window == QStringLiteral("frmSpieleruebern_T") ||
                                             (everyBracketSheet_ && n.window.contains(QStringLiteral("Raster")))
                                         ? QStringLiteral("%1/%2/%3/%4")
                                                      .arg(n.window)
                                                      .arg(n.Pokalanid)
                                                      .arg(n.Rundenid)
                                                      .arg(n.Gruppe)
                                                : n.window;
                if (n.window.isEmpty() || seen.contains(once))
                    continue;
                seen.insert(once);
                d = ControlDesk::instance();
                if (!d)
                    break;
                d->clickNode(n.key);
                settle();
                if (QWidget* step = findStepWindow(n.window)) {
                    if (!picturePrefix.isEmpty())
                        grabToPng(step->isWindow() ? step : static_cast<QWidget*>(frame::mainWindow()),
                              picturePrefix + QStringLiteral("_desk_%1_%2_%3").arg(n.window).arg(n.Rundenid).arg(n.Gruppe));
                    inspect(step);
                    if (auto* sheet = qobject_cast<knockout::BracketWindow*>(step); sheet && alsoCheck_)
                        faults << withGameWindowOpen(sheet, picturePrefix);
                    // Taking players over: the earlier round's players chosen.
                    if (auto* take = qobject_cast<registration::frmSpieleruebern_T*>(step);
                        take && take->roundCombo()->count() > 1) {
                        take->roundCombo()->setCurrentIndex(1);
                        take->Refresh();
                        settle();
                        faults << geometryFaults(take, n.window);
                        if (!picturePrefix.isEmpty())
                            grabToPng(frame::mainWindow(),
                                      picturePrefix + QStringLiteral("_desk_%1_%2_taken").arg(n.window).arg(n.Rundenid));
                    }
                }
            }
            // The late entry into a bracket slot, as the bracket opens it.
            if (everySheet && (d = ControlDesk::instance())) {
                for (const desk::DeskNode& n : nodes)
                    if (n.window == QStringLiteral("frmKORaster16")) {
                        d->clickNode(n.key);
                        break;
                    }
                settle();
                state().lateEntry.CurrentGame = QStringLiteral("1");
                frame::mainWindow()->item(QStringLiteral("spieler1verw"))->trigger();
                settle();
                if (QWidget* late = WindowRegistry::find(QStringLiteral("frmSpielernachm_T")))
                    inspect(late);
                else
                    faults << QStringLiteral("frmSpielernachm_T: no window");
            }
        } else {
            faults << QStringLiteral("frmControlDesk: not open");
        }
        // The window bar holds every window's caption without widening the
        // main window.
        DemoMDI* main = frame::mainWindow();
        ScreenSeam::setAvailable(std::nullopt);
        if (main->width() > screen.width())
            faults << QStringLiteral("DemoMDI (MCWBar1): widened to %1 px").arg(main->width());
        for (const QString& caption : main->windowBar()->captions())
            if (english && (!untranslatedPart(caption, germanOnly).isEmpty() || germanWithoutData(caption)))
                faults << QStringLiteral("DemoMDI (MCWBar1): German text \"%1\"").arg(caption);
        return faults;
    }

    void WindowTour::eventUnderWay()
    {
        ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event_));
        frame::loadMainWindow();
        settle();
        // The node of a desk that opens the window, in the tournament under
        // way where a desk offers it there.
        for (const QString& deskName : {kControlDeskName, rankings::kRankingDeskName}) {
            auto* d = qobject_cast<ControlDesk*>(WindowRegistry::show(deskName));
            ASSERT_TRUE(d) << deskName.toStdString();
            for (const desk::DeskNode& n : d->tree().nodes)
                if (!n.window.isEmpty() && (!opened_.contains(n.window) ||
                                            (n.Pokalanid == event_.cup && opened_[n.window].pokalanId != event_.cup)))
                    opened_.insert(n.window, {n.Pokalanid, n.Rundenid, n.Gruppe, n.slot, n.text});
        }
        WindowRegistry::closeAll();
        settle();
        // The windows no desk node opens: as the window that opens them (the
        // late entries from a sheet and the group overview, the player
        // overview from the play order), the Tarvolin tables as a final
        // table, the team ranking as the single one, the rankings of a
        // tournament for the one played to its end.
        for (const auto& [window, as] :
             {std::pair{"frmSpielernachm_T", "frmKORaster16"}, std::pair{"frmSpielernachm_RR", "frmGruppen"},
              std::pair{"frmKOSpieler", "frmKOGames"}, std::pair{"frmTVTabelle1", "frmKOTabelle"},
              std::pair{"frmTVTabelle", "frmKOTabelle"}, std::pair{"frmRLTeam", "frmRLEinzel"}})
            if (!opened_.contains(QLatin1String(window)))
                opened_.insert(QLatin1String(window), opened_.value(QLatin1String(as)));
        opened_.insert(QStringLiteral("frmEinzelrangliste"), {event_.winterCup, 0, 0, 0, {}});
        opened_.insert(QStringLiteral("frmTeamrangliste"), {event_.winterCup, 0, 0, 0, {}});
        state().lateEntry.CurrentGame = QStringLiteral("1");
    }
    Selection WindowTour::selectionOf(QString name) const
    {
        name = name.section(QLatin1Char('#'), 0, 0);
        if (name.endsWith(QStringLiteral("_print")))
            name.chop(6);
        return opened_.value(name, opened_.value(name + QStringLiteral("_fs")));
    }

    QStringList WindowTour::withGameWindowOpen(knockout::BracketWindow* w, const QString& picturePrefix)
    {
        const QString form = mod_language::formName(w) + QStringLiteral("+game");
        for (const knockout::GameBox& b : w->view().boxes) {
            knockout::GameBoxWidget* box = w->boxForGame(b.game.spielid);
            if (!b.game.bothPlayers() || b.game.begun() || b.hidden || b.locked || !box || !box->isVisible())
                continue;
            knockout::BoxField* name = box->name(1);
            if (seenNow(w, name).isEmpty())
                continue;
            QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
            settle();
            if (!w->dialogGame())
                continue;
            if (!picturePrefix.isEmpty())
                grabToPng(w->isWindow() ? static_cast<QWidget*>(w) : frame::mainWindow(),
                          picturePrefix + QStringLiteral("_game_") + mod_language::formName(w));
            QStringList faults = alsoCheck_(w, form);
            w->CancelGame();
            settle();
            return faults;
        }
        return {};
    }

namespace {

// Faults of the windows of other subsystems are listed in the output; the
// windows named in kCheckedLayouts and every text of every window are held.
void expectNoFaults(const QStringList& faults)
{
    QStringList held;
    for (const QString& f : faults) {
        const QString form = f.section(QLatin1Char(' '), 0, 0);
        if (kCheckedLayouts.contains(form) || f.contains(QStringLiteral("German text")) ||
            f.contains(QStringLiteral("past the window's edge")) || f.contains(QStringLiteral("scroll bar of")) ||
            f.contains(QStringLiteral("shortened")) ||
            f.contains(QStringLiteral("cut heading")) ||
            f.contains(QStringLiteral("no window")) || f.contains(QStringLiteral("cut data")) ||
            f.contains(QStringLiteral("outside the work area")))
            held << f;
        else
            std::cout << "note: " << f.toStdString() << "\n";
    }
    EXPECT_TRUE(held.isEmpty()) << held.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A window's picture, read back, holds what the window draws, pixel by
// pixel: its colours in their channels, every row (an odd width too).
TEST(WindowPicture, ReadsBackAsTheWindowDrawsIt)
{
    QWidget w;
    w.resize(173, 61);
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(0x20, 0xa0, 0xf0));
    w.setPalette(p);
    auto* label = new QLabel(QString::fromUtf8("Frühjahrspokal Ärger & Söhne"), &w);
    label->setGeometry(5, 7, 160, 40);
    label->setStyleSheet(QStringLiteral("color: #c03020; background: #f0e010"));
    const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage read(grabToPng(&w, QStringLiteral("picture_read_back")));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), drawn);
}

TEST_F(WindowTour, EveryWindowOnANewDatabaseInBothLanguages)
{
    fillTournaments();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        expectNoFaults(tour(QStringLiteral("tour_new_%1").arg(language == 1 ? "de" : "en"), language == 2));
        WindowRegistry::closeAll();
        settle();
    }
}

TEST_F(WindowTour, EveryWindowOnAnUpgradedOldDatabaseInEnglish)
{
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    fillTournaments();
    useLanguage(2);
    expectNoFaults(tour(QStringLiteral("tour_old_en"), true));
}

TEST_F(WindowTour, EveryWindowOfAnEventUnderWayShowsItsDataWholeInBothLanguages)
{
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event));
    // Amounts as large as they come: an entry fee of 9999,99 and coin money
    // that adds up to 9999,99 and more for a player.
    sql(QStringLiteral("update Pokalanrunden set startgeld = 9999.99, ewbetrag = 999.99 where Pokalanid = ? and "
                       "Rundenid = ?"),
        {event.cup, event.dkoRound});
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // No pictures: the manual shows these windows.
        expectNoFaults(tour(QString(), language == 2, true));
        WindowRegistry::closeAll();
        settle();
    }
}

// Fault: at 1024 x 768 the lists of the registration windows passed the
// window's edge with their scroll bars, the ranking list's buttons were cut,
// and the machines' transfer button lay on the scroll bar of their list. On
// a small screen and on a work area beside a task bar, in both languages,
// every window of the menus and the desk of an event under way lies inside
// the area it is given and answers a tooltip for every text it shortens.
TEST_F(WindowTour, EveryWindowLiesInsideTheAreaItIsGiven)
{
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event));
    // The widest lists: more machines than their list shows without
    // scrolling, and rounds that seed by club and by team.
    for (int i = 0; i < 8; ++i)
        sql(QStringLiteral("insert into Automaten (a_desc, a_available) values (?, 1)"), {QStringLiteral("Board %1").arg(i)});
    sql(QStringLiteral("update Pokalanrunden set SetzVerein = 1, SetzTeam = 1"));
    for (const QRect& screen : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 723)}) {
        for (int language : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << screen.width() << "x" << screen.height() << " language "
                                              << language);
            useLanguage(language);
            // Held in full: a fault of any window counts here.
            QStringList faults = tour(QStringLiteral("fit_%1_%2").arg(screen.width()).arg(language == 1 ? "de" : "en"),
                                      language == 2, false, screen);
            faults.erase(std::remove_if(faults.begin(), faults.end(),
                                        [](const QString& f) {
                                            // Other tests hold these; a list's names may shorten here.
                                            return f.contains(QStringLiteral("German text")) ||
                                                   f.contains(QStringLiteral("cut data"));
                                        }),
                         faults.end());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            WindowRegistry::closeAll();
            settle();
        }
    }
}

// Fault: in a main window of 800 x 600 the ranking list's right-hand columns
// and its buttons, the play order's queued games and "Zeitschema berechnen",
// and the warning of "Starten Pokalanrunde" lay past the window's edge, with
// no scroll bar to bring them into view: only a maximised window showed them.
// In a main window of 800 x 600 and of 640 x 480, in both languages, every
// window of the menus, of both desks and beside the rankings desk, opened on
// an event under way, shows each of its buttons, fields, lists and texts in
// the part of it the user sees, or on a page whose scroll bars bring it
// there.
TEST_F(WindowTour, EveryWindowInASmallMainWindowHasEveryControlInReach)
{
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event));
    for (const QSize& main : {QSize(800, 600), QSize(640, 480)}) {
        for (int language : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << main.width() << "x" << main.height() << " language " << language);
            useLanguage(language);
            QStringList faults =
                tour(QString(), language == 2, false, QRect(QPoint(0, 0), main + QSize(0, kTitleBar)));
            faults.removeIf([](const QString& f) { return !f.contains(QStringLiteral("out of reach")); });
            faults.removeDuplicates();
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            WindowRegistry::closeAll();
            settle();
        }
    }
}

// Fault: in a main window of 800 x 600 the knock-out sheet's free machines
// lay over a game's caption and its referee list under Refresh and Beenden,
// and with the game window open the lists moved onto games; at 640 x 480
// Refresh and Beenden lay over each other; the ranking list kept Tab in its
// cells, so that Drucken and Beenden were never reached by keys; the warning
// of the group draw lay under its heading, its second line cut; the
// registration's "Stammdaten Spieler" was cut with no tooltip; at 640 x 480
// the double knock-out sheets cut games' captions ("Spiel 23 (V-P7") and
// "Verlierer Spiel 11" at their edge with no "…". In a main window of
// 800 x 600 and of 640 x 480, in both languages, in every window of the
// menus and the desks (the bracket sheets also with their game window open)
// no control lies over another, a text that breaks its lines shows all of
// them, a label (a game's caption too) shown shorter than its text shows its
// start ending in "…" and answers it whole as its tooltip, and Tab gives
// every button the keys and brings it into view.
TEST_F(WindowTour, NothingLiesOverAnotherControlInASmallMainWindow)
{
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event));
    alsoCheck_ = [](QWidget* w, const QString& form) {
        return overlapFaults(w, form) << tabFaults(w, form) << cutLabelFaults(w, form) << headerTextFaults(w, form);
    };
    everyBracketSheet_ = true;
    for (const QSize& main : {QSize(800, 600), QSize(640, 480)}) {
        for (int language : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << main.width() << "x" << main.height() << " language " << language);
            useLanguage(language);
            QStringList faults = tour(QStringLiteral("small_%1_%2").arg(main.width()).arg(language == 1 ? "de" : "en"),
                                      language == 2, false, QRect(QPoint(0, 0), main + QSize(0, kTitleBar)));
            faults.removeIf([](const QString& f) {
                return !f.contains(QStringLiteral("lies over")) && !f.contains(QStringLiteral("by Tab")) &&
                       !f.contains(QStringLiteral("Tab gives")) && !f.contains(QStringLiteral("lines cut")) &&
                       !f.contains(QStringLiteral("as tooltip")) && !f.contains(QStringLiteral("header")) &&
                       !f.contains(QStringLiteral("at its edge"));
            });
            faults.removeDuplicates();
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            WindowRegistry::closeAll();
            settle();
        }
    }
}

// Fault: the play order's pairings ("Hohenstein-Schröder E. / Pet…") and the
// knock-out sheet's referee list ("Fischer-Dürrenmatt …") cut ordinary long
// names with no tooltip, as the rule was kept window by window. With names of
// 32 characters, on a screen of 1024 x 768, in both languages: in every
// window the tour opens, every cell of a grid or list drawn shorter than its
// text has its whole text as its tooltip.
TEST_F(WindowTour, EveryShortenedTextShowsWholeAsItsTooltip)
{
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event, 32));
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from Spieler where length(m_nname || ' ' || m_vname) <> 32")).toInt(), 0);
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // Each step window for every round and sheet: the referee lists
        // stand beside the sheets of the rounds with referees.
        QStringList faults = tour(QStringLiteral("tips_1024_%1").arg(language == 1 ? "de" : "en"), language == 2,
                                  true, QRect(0, 0, 1024, 768));
        faults.removeIf([](const QString& f) { return !f.contains(QStringLiteral("shortened")); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        WindowRegistry::closeAll();
        settle();
    }
}

// A tournament with a long name: every step window of the desk shows its
// heading whole, using the room the window has beside it.
TEST_F(WindowTour, AHeadingShowsALongTournamentNameWhole)
{
    setup::TournamentSheet t;
    t.mode = QStringLiteral("A");
    t.name = QStringLiteral("Sommer-Open 2025 der Dartfreunde Nord-West mit Tooltip-Text");
    t.machines = 1;
    ASSERT_TRUE(setup::saveTournament(t).ok);
    const qint32 cup = setup::loadTournaments().constLast().Pokalanid;
    for (const char* mode : {"RR", "KO"}) {
        setup::RoundSheet r;
        r.mode = QStringLiteral("A");
        r.Pokalanid = cup;
        r.fields[setup::RoundSheet::Name] = QStringLiteral("Runde %1").arg(QLatin1String(mode));
        r.fields[setup::RoundSheet::Number] = QString::number(mode[0] == 'R' ? 1 : 2);
        r.modeCode = QLatin1String(mode);
        ASSERT_TRUE(setup::saveRound(r).ok) << mode;
    }
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        DemoMDI* m = frame::loadMainWindow();
        settle();
        m->showNormal();
        m->resize(1280, 860);
        settle();
        frame::mainWindow()->item(QStringLiteral("controldesk"))->trigger();
        settle();
        ASSERT_TRUE(ControlDesk::instance());
        QStringList cut;
        int headings = 0;
        for (const desk::DeskNode& n : ControlDesk::instance()->tree().nodes) {
            if (n.window.isEmpty() || !ControlDesk::instance())
                continue;
            ControlDesk::instance()->clickNode(n.key);
            settle();
            QWidget* step = findStepWindow(n.window);
            if (!step)
                continue;
            grabToPng(frame::mainWindow(), QStringLiteral("heading_%1_%2_%3")
                                               .arg(language == 1 ? "de" : "en", n.window)
                                               .arg(n.Rundenid));
            for (QLabel* l : step->findChildren<QLabel*>())
                if (l->isVisibleTo(step) && heading(l) && l->text().contains(t.name) && ++headings && clipped(l))
                    cut << QStringLiteral("%1 (%2): \"%3\"").arg(n.window, l->objectName(), l->text());
            if (!ControlDesk::instance())
                frame::mainWindow()->item(QStringLiteral("controldesk"))->trigger();
        }
        EXPECT_GT(headings, 0) << "no heading shows the tournament";
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        WindowRegistry::closeAll();
        settle();
    }
}

// Fault: a window that read nothing of the file (the clock, the start page,
// a stand-in) was refused while another program held the file, as the
// reading looked for that program's work before it read anything; and a
// window whose reads failed must never be shown with what it read in part
// or with defaults in place of what it could not read. Every window the
// program can open, each for a real round, group, sheet or list of an event
// under way, is opened while another program holds the file: a window that
// reads the file is not shown (nor left open), and the user is told once
// that another program holds the file; a window that reads nothing of it
// opens as ever, without a word.
TEST_F(WindowTour, AWindowWhoseReadsFailIsNotShown)
{
    eventUnderWay();
    FileHeld file(dbPath());
    QStringList broken;
    int refused = 0, openedAsEver = 0;
    for (const QString& name : WindowRegistry::names()) {
        select(selectionOf(name));
        const QSet<QWidget*> before = windowsShown();
        ASSERT_TRUE(file.hold());
        prompts_->clear();
        const qint64 statements = Db::statementCount();
        QPointer<QWidget> w = WindowRegistry::show(name);
        settle();
        const bool read = Db::statementCount() != statements;
        const bool shown = w || WindowRegistry::isOpen(name) || windowsShown() != before;
        const bool kept = read ? !shown && toldHeldOnce(*prompts_)
                               : shown && w && w->isVisible() && prompts_->count() == 0;
        if (!kept)
            broken << QStringLiteral("%1 (%2/%3/%4): %5, %6, told %7 time(s): %8")
                          .arg(name, state().desk.CurrentPokalanId, state().desk.CurrentRundenId,
                               state().desk.CurrentGruppe,
                               read ? QStringLiteral("read the file") : QStringLiteral("read nothing"),
                               shown ? QStringLiteral("shown") : QStringLiteral("not shown"))
                          .arg(prompts_->count())
                          .arg(toldText(*prompts_));
        (read ? refused : openedAsEver) += 1;
        file.release();
        // The start-up window opens the file anew.
        if (!Db::isOpen()) {
            ASSERT_TRUE(Module1::OpenDatabase());
        }
        WindowRegistry::closeAll();
        settle();
        for (QWidget* x : windowsShown())
            if (!before.contains(x))
                x->close();
        settle();
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
    // Both kinds were met.
    EXPECT_GT(refused, 0);
    EXPECT_GT(openedAsEver, 0);
}

// Fault: a data sheet opened inside a window while another program held the
// file came up with the lists it offers empty (a round sheet kept what the
// round shown before left in its fields), or said twice why it could not
// open (the file, then "no record"). Every sheet and dialog a window opens
// itself, opened while another program holds the file: when it reads the
// file it does not open, and the user is told once that another program
// holds the file; one that reads nothing of it opens as ever.
TEST_F(WindowTour, ASheetOrDialogWhoseReadsFailDoesNotOpen)
{
    eventUnderWay();
    // The first row of a kind in a list (its column `col` says `kind`).
    const auto rowOf = [](FlexGrid* g, int col, const QString& kind) {
        for (int r = 1; r <= g->dataRows(); ++r)
            if (g->TextMatrix(r, col) == kind)
                return r;
        return 0;
    };
    // The second row of a list of two levels: the first entry under a head.
    const auto changeSecondRow = [](QWidget* w) {
        auto* f = qobject_cast<rankings::TwoLevelEditor*>(w);
        f->grid()->setRow(2);
        f->Change();
    };
    struct Case {
        QString window;
        QString what;
        std::function<void(QWidget*)> open;
    };
    QVector<Case> cases = {
        {QStringLiteral("frmSpieler"), QStringLiteral("change"),
         [](QWidget* w) {
             auto* f = qobject_cast<MasterDataForm*>(w);
             f->grid()->setRow(1);
             f->Change();
         }},
        {QStringLiteral("frmSpieler"), QStringLiteral("add"), [](QWidget* w) { qobject_cast<MasterDataForm*>(w)->Add(); }},
        {QStringLiteral("frmSpieler_T"), QStringLiteral("change"),
         [](QWidget* w) {
             auto* f = qobject_cast<registration::PlayerListWindow*>(w);
             f->grid1()->setRow(1);
             f->Change();
         }},
        {QStringLiteral("frmSpieler_T"), QStringLiteral("add"),
         [](QWidget* w) { qobject_cast<registration::PlayerListWindow*>(w)->Add(); }},
        {QStringLiteral("frmPokalane"), QStringLiteral("change a round"),
         [&](QWidget* w) {
             auto* f = qobject_cast<PokalaneWindow*>(w);
             f->selectRow(rowOf(f->grid(), 1, QStringLiteral("1")));
             f->changeClicked();
         }},
        {QStringLiteral("frmPokalane"), QStringLiteral("new round"),
         [&](QWidget* w) {
             auto* f = qobject_cast<PokalaneWindow*>(w);
             f->selectRow(rowOf(f->grid(), 1, QStringLiteral("0")));
             f->newRoundClicked();
         }},
        {QStringLiteral("frmRanglisten"), QStringLiteral("counted tournament"),
         [](QWidget* w) {
             auto* f = qobject_cast<rankings::RankingListsWindow*>(w);
             f->grid()->setRow(1);
             f->NewTournament();
         }},
        {QStringLiteral("frmRanglisten"), QStringLiteral("change a counted tournament"), changeSecondRow},
        {QStringLiteral("frmRanglistenPunkte"), QStringLiteral("change a place"), changeSecondRow},
    };
    // The game dialog of every kind of sheet, on a game with both players.
    for (const QString& sheet : WindowRegistry::names()) {
        if (!opened_.contains(sheet) || !sheet.contains(QStringLiteral("Raster")))
            continue;
        const Selection s = opened_.value(sheet);
        const qint32 game = scalar(QStringLiteral("select Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? "
                                                  "and Gruppe = ? and Spielerid1 > 0 and Spielerid2 > 0 ORDER BY "
                                                  "Spielid LIMIT 1"),
                                   {s.pokalanId, s.rundenId, s.gruppe})
                                .toInt();
        ASSERT_GT(game, 0) << sheet.toStdString();
        cases.append({sheet, QStringLiteral("game dialog"), [game](QWidget* w) {
                          qobject_cast<knockout::BracketWindow*>(w)->OpenGame(game);
                      }});
    }

    FileHeld file(dbPath());
    QStringList broken;
    for (const Case& c : cases) {
        select(selectionOf(c.window));
        QPointer<QWidget> w = WindowRegistry::show(c.window);
        settle();
        ASSERT_TRUE(w) << c.window.toStdString();
        const QSet<QWidget*> windowsBefore = windowsShown();
        QSet<QWidget*> before;
        for (QWidget* x : w->findChildren<QWidget*>())
            if (x->isVisibleTo(w))
                before.insert(x);
        ASSERT_TRUE(file.hold());
        prompts_->clear();
        const qint64 statements = Db::statementCount();
        c.open(w);
        settle();
        const bool read = Db::statementCount() != statements;
        bool shown = windowsShown() != windowsBefore;
        for (QWidget* x : w->findChildren<QWidget*>())
            shown = shown || (x->isVisibleTo(w) && !before.contains(x));
        const bool kept = read ? !shown && toldHeldOnce(*prompts_) : shown && prompts_->count() == 0;
        if (!kept)
            broken << QStringLiteral("%1, %2: %3, %4, told %5 time(s): %6")
                          .arg(c.window, c.what, read ? QStringLiteral("read the file") : QStringLiteral("read nothing"),
                               shown ? QStringLiteral("shown") : QStringLiteral("not shown"))
                          .arg(prompts_->count())
                          .arg(toldText(*prompts_));
        file.release();
        WindowRegistry::closeAll();
        settle();
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Everything a window shows: each list's cells as its view is given them,
// its header (texts and the sort marker), columns, place, selection and the
// rows in view; each other control's place, whether it shows and may be
// used, and its text or state.
QStringList shownBy(QWidget* w)
{
    QStringList out;
    for (FlexGrid* g : w->findChildren<FlexGrid*>()) {
        const QAbstractItemModel* m = g->model();
        QStringList columns;
        for (int c = 0; c < g->Cols(); ++c)
            columns << QStringLiteral("%1/%2/%3").arg(g->TextMatrix(0, c)).arg(g->ColWidthPx(c))
                           .arg(g->HeaderIcon(c).isNull() ? QStringLiteral("-") : QStringLiteral("marked"));
        QStringList selected;
        for (const int r : g->selectedDataRows())
            selected << QString::number(r);
        out << QStringLiteral("list %1 at %2,%3 %4x%5 %6: rows %7, current %8/%9, selected %10, top %11")
                   .arg(g->objectName()).arg(g->x()).arg(g->y()).arg(g->width()).arg(g->height())
                   .arg(g->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                   .arg(g->dataRows()).arg(g->Row()).arg(g->Col()).arg(selected.join(QLatin1Char(',')))
                   .arg(g->TopRow());
        out << QStringLiteral("  columns ") + columns.join(QLatin1Char(' '));
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString();
            out << QStringLiteral("  ") + cells.join(QLatin1Char('|'));
        }
    }
    for (QWidget* c : w->findChildren<QWidget*>()) {
        bool inList = false;
        for (QWidget* p = c; p && p != w; p = p->parentWidget())
            inList = inList || qobject_cast<FlexGrid*>(p);
        if (inList || c->objectName().isEmpty())
            continue;
        QString state;
        if (auto* l = qobject_cast<QLabel*>(c))
            state = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            state = b->text() + (b->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            state = e->text();
        else if (auto* box = qobject_cast<QComboBox*>(c))
            state = box->currentText();
        if (!c->isVisibleTo(w)) {
            out << c->objectName() + QStringLiteral(" hidden");
            continue;
        }
        out << QStringLiteral("%1 at %2,%3 %4x%5 %6 \"%7\"")
                   .arg(c->objectName()).arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                   .arg(c->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"), state);
    }
    return out;
}

// What differs between two pictures of what a window shows: the lines of
// each that the other lacks.
std::string shownChanges(const QStringList& before, const QStringList& after)
{
    QStringList out;
    for (qsizetype i = 0; i < qMax(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            out << QStringLiteral("line %1 was: %2\n        is: %3").arg(i).arg(before.value(i), after.value(i));
    return out.mid(0, 8).join(QLatin1Char('\n')).toStdString();
}

// A click of the mouse on the header of a list's column.
void clickHeader(FlexGrid* g, int col)
{
    QHeaderView* h = g->horizontalHeader();
    click(h->viewport(), QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

// The row (from 1) a click on a list selects: the second where it has two.
int rowToClick(FlexGrid* g) { return qMin(2, g->dataRows()); }

void clickRow(FlexGrid* g, int row)
{
    const QModelIndex i = g->model()->index(row - 1, qMax(0, g->Col()));
    g->scrollTo(i);
    QModelIndex shown = i;
    // A column that shows.
    for (int c = 0; c < g->Cols() && g->ColWidthPx(shown.column()) == 0; ++c)
        shown = g->model()->index(row - 1, c);
    click(g->viewport(), g->visualRect(shown).center());
}

}  // namespace

// Fault: a list whose refill read failed (another program held the file)
// came back empty: no rows, nothing selected, the data sheet without its
// record, and so it stayed until the next refill; the take-over window's
// round box showed the round picked whose list could not be read. Every
// list window, reloaded as the user reloads it (a click on a column's
// header, the refresh button, a round ticked for the play order, a round
// picked; the lists that reload only after a save, by their refill itself),
// while another program holds the file: the user is told once, and the
// window shows what it showed, every list whole with its selection and every
// box with its choice; free again, a click selects a row and the same
// reload shows the list anew.
TEST_F(WindowTour, AListWhoseReloadFailsShowsWhatItShowed)
{
    eventUnderWay();
    frame::mainWindow()->showNormal();
    frame::mainWindow()->resize(1280, 1000);
    settle();
    struct Case {
        QString window;
        QString list;  // the list reloaded (object name)
        QString what;
        std::function<void(QWidget*, FlexGrid*)> reload;
        bool selects = true;  // a click selects a row of the list
        qint32 rundenId = 0;  // the round of the tournament under way it is opened for (0: the desk's)
    };
    const auto header = [](int col) { return [col](QWidget*, FlexGrid* g) { clickHeader(g, col); }; };
    const auto button = [](const char* name) {
        return [name](QWidget* w, FlexGrid*) { click(w->findChild<QAbstractButton*>(QLatin1String(name))); };
    };
    const QVector<Case> cases = {
        {"frmSpieler", "MSFlexGrid1", "sorted by name", header(1)},
        {"frmVereine", "MSFlexGrid1", "sorted by name", header(1)},
        {"frmTeams", "MSFlexGrid1", "sorted by name", header(1)},
        {"frmAutomaten", "MSFlexGrid1", "sorted by name", header(1)},
        {"frmPokalane", "MSFlexGrid1", "refilled after a save",
         [](QWidget* w, FlexGrid*) { qobject_cast<PokalaneWindow*>(w)->FillGrid(); }},
        {"frmRanglisten", "MSFlexGrid1", "refilled after a save",
         [](QWidget* w, FlexGrid*) { qobject_cast<rankings::TwoLevelEditor*>(w)->FillGrid(); }},
        {"frmSpieler_T", "MSFlexGrid1", "players sorted by name", header(1)},
        {"frmSpieler_T", "MSFlexGrid2", "entrants sorted by name", header(4)},
        {"frmSpieleruebern_T", "MSFlexGrid2", "entrants sorted by name", header(4)},
        // The earlier round's list is the one read: the round box shows the
        // round whose list the window shows.
        {"frmSpieleruebern_T", "MSFlexGrid2", "an earlier round picked in the round box",
         [](QWidget* w, FlexGrid*) {
             w->findChild<QComboBox*>(QStringLiteral("rundenstr"))->setFocus();
             hitKeyIn(w, Qt::Key_Down);
         },
         true, event_.finalRound},
        {"frmAutomaten_T", "MSFlexGrid1", "machines sorted by name", header(1)},
        {"frmAutomaten_T", "MSFlexGrid2", "assigned machines sorted by name", header(1)},
        {"frmKOGames", "MSFlexGrid1", "a round ticked", button("Check(0)")},
        {"frmEinwurf", "MSFlexGrid1", "header clicked", header(1)},
        {"frmGruppen", "", "refresh", button("but_refresh"), false},
    };

    FileHeld file(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE((c.window + QLatin1Char(' ') + c.what).toStdString());
        // The step windows stand beside the Control Desk.
        frame::mainWindow()->item(QStringLiteral("controldesk"))->trigger();
        settle();
        Selection at = selectionOf(c.window);
        if (c.rundenId != 0)
            at = {event_.cup, c.rundenId, 0, at.slot, at.caption};
        select(at);
        QPointer<QWidget> w = WindowRegistry::show(c.window);
        settle();
        ASSERT_TRUE(w);
        FlexGrid* g = c.list.isEmpty() ? w->findChildren<FlexGrid*>().value(0)
                                       : w->findChild<FlexGrid*>(c.list);
        ASSERT_TRUE(g);
        ASSERT_GT(g->dataRows(), 0);
        // A row selected, as the user leaves it.
        clickRow(g, rowToClick(g));
        settle();
        const QStringList before = shownBy(w);

        ASSERT_TRUE(file.hold());
        prompts_->clear();
        c.reload(w, g);
        settle();
        EXPECT_TRUE(toldHeldOnce(*prompts_)) << toldText(*prompts_).toStdString();
        EXPECT_EQ(shownChanges(before, shownBy(w)), "");
        file.release();

        // Whole and clickable: a click selects a row, and the same reload
        // now shows what the file holds.
        prompts_->clear();
        if (c.selects) {
            clickRow(g, 1);
            settle();
            EXPECT_EQ(g->Row(), 1);
        }
        Db::endAction();
        c.reload(w, g);
        settle();
        EXPECT_EQ(prompts_->count(), 0) << toldText(*prompts_).toStdString();
        EXPECT_GT(g->dataRows(), 0);
        WindowRegistry::closeAll();
        settle();
    }
}
