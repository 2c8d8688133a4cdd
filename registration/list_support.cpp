/*
 * Supplies what the registration windows share: buttons and labels placed in twips, the sizing of
 * lists, and the refill, selection and deregistration of entrants. A refill runs in a fixed order:
 * read the rows and fill the grid, remember them for the caller, place the window, lay it out,
 * then restore the selection and scroll position. Grid rows count from 1 and the remembered rows
 * from 0, so the two must stay in step for deregistering to hit the right entrants. Widths are
 * reckoned in twips and turned into pixels only when a widget is sized.
 */
#include "registration/list_support.h"

#include "foundation/cell_tips.h"
#include "foundation/fitgrid.h"
#include "foundation/heading.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace kordavin::registration {

namespace {

// Inside an MDI area the sub-window carries the position and size, so that is what has to be
// moved, not the widget in it.
QWidget* outer(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w;
}

}  // namespace

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& key, const QString& designed,
                           int left, int top, int width, int height)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    b->setAutoDefault(false);
    QString word = designed;
    mod_language::GetButtonText(word, key);
    // The word is painted into the icon and the button's own text stays empty, so this property is
    // where pictureText reads it back.
    b->setProperty("pictureText", word);

    // The word printed 250, 70 twips into the box, red and bold.
    const QSize sz(twipsToPx(width) - 6, twipsToPx(height) - 6);
    QPixmap pm(sz);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = b->font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xFF, 0, 0));
    p.drawText(QRect(twipsToPx(250) - 8, twipsToPx(70) - 6, sz.width(), sz.height()), Qt::AlignLeft | Qt::AlignTop,
               word);
    // Painting ends before the pixmap is handed to the icon.
    p.end();
    b->setText(QString());
    b->setIcon(QIcon(pm));
    b->setIconSize(sz);
    b->setToolTip(word);
    return b;
}

QString pictureText(const QPushButton* b) { return b ? b->property("pictureText").toString() : QString(); }

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                    int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
              int height)
{
    auto* l = new ElidingLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, top, width, height));
    return l;
}

QLabel* headerLabel(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* l = label(parent, name, QString(), left, top, width, 435);
    QFont f(QStringLiteral("Palatino Linotype"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    f.setItalic(true);
    l->setFont(f);
    keepHeadingWhole(l);
    return l;
}

// The title is drawn in the frame's own font, which children would inherit, so each direct child
// gets the normal font back. Call it once the frame is filled: a child added later would take the
// bold font.
void boldFrameTitle(QWidget* frame)
{
    QFont normal = QApplication::font();
    normal.setPointSizeF(9);
    normal.setBold(false);
    QFont title = QApplication::font();
    title.setPointSizeF(9.75);
    title.setBold(true);
    frame->setFont(title);
    for (QObject* o : frame->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setFont(normal);
}

int columnSum(const FlexGrid* g)
{
    int sum = 0;
    for (int c = 0; c < g->Cols(); ++c)
        sum += g->ColWidth(c);
    return sum;
}

namespace {

// The list as wide as its columns, with room for its scroll bar where it has
// one.
void widthForColumns(FlexGrid* g)
{
    // The extra 300 twips count only while the bar is always on: columns of 5000 twips then give
    // 5300, plus the grid's frame on both sides. The scroll bar policy must therefore be set
    // before this is called.
    const int bar = g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? 300 : 0;
    g->resize(twipsToPx(columnSum(g) + bar) + 2 * g->frameWidth(), g->height());
}

}  // namespace

// Sets the height from the rows, at most GridVisibleHeight, and shows the vertical bar only when
// they need more. The width follows last because it depends on that choice, and the resulting
// column widths are kept as the starting point for later layouts.
void fitList(FlexGrid* g, int lastVisibleRow)
{
    const int all = fitListRows(g, lastVisibleRow);
    const int visible = state().GridVisibleHeight;
    if (all > visible) {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->resize(g->width(), twipsToPx(visible));
    } else {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->resize(g->width(), twipsToPx(all));
    }
    widthForColumns(g);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keepFilledWidths(g);
}

// Sets left list, middle widgets and right list side by side and narrows the two name columns when
// the row overhangs the window. row.middle must hold at least one widget, as its first one sets
// the width of the middle.
void layListRow(QWidget* window, const ListRow& row)
{
    if (row.left->Cols() <= row.leftNames || row.right->Cols() <= row.rightNames)
        return;  // a list not filled yet
    const int gap = twipsToPx(row.gapTwips);
    // The name column as the last fill made it.
    auto restore = [](FlexGrid* g, int col) {
        const QVector<int> filled = filledWidths(g);
        if (col < filled.size())
            g->setColWidth(col, filled[col]);
    };
    // Places everything for the current column widths and returns the overhang in pixels, with a
    // margin of 100 twips at the right edge; zero or less means that the row fits.
    auto place = [&] {
        widthForColumns(row.left);
        widthForColumns(row.right);
        const int mid = row.left->x() + row.left->width() + gap;
        for (QWidget* w : row.middle)
            w->move(mid, w->y());
        // The transfer buttons (the first of the middle) set the column's width.
        row.right->move(mid + row.middle.first()->width() + gap, row.right->y());
        return row.right->x() + row.right->width() + twipsToPx(100) - window->width();
    };
    // An earlier pass may have narrowed the names. Without going back to the filled widths first,
    // they would stay narrow after the window is widened again.
    restore(row.left, row.leftNames);
    restore(row.right, row.rightNames);
    const int over = pxToTwips(place());
    if (over <= 0)
        return;
    // Both name columns give way by the same share, as far as each can; only
    // a window narrower still takes them below the width of a short surname.
    const QVector<GridColumn> names = {{row.left, row.leftNames}, {row.right, row.rightNames}};
    // giveWay returns what it could not take. If 900 twips are over and 200 remain at the limit of
    // 1200, the second call tries to take those 200 with the limit lowered to 750.
    if (const int rest = giveWay(names, over, 1200); rest > 0)
        giveWay(names, rest, 750);
    // The first placing used the wider columns, so the lists and the middle are set once more.
    place();
}

// Runs after the layout, because the title takes the list's final position and width. The caller's
// reselect is cut to the rows present: 8 becomes 5 in a list of five, and 0 in an empty list,
// where nothing is selected.
void finishFill(FlexGrid* g, const SortState& sort, QLabel* title, int& reselect, int topRow)
{
    drawSortMarker(g, sort.sortColumn(), sort.ascending());
    g->clearSelectionRows();
    title->setGeometry(g->x(), title->y(), g->width(), title->height());
    g->show();
    reselect = qMin(reselect, g->dataRows());
    if (reselect > 0)
        ReselectRow(g, reselect, topRow);
}

void placeBesideDesk(QWidget* window)
{
    if (!ControlDesk::instance())
        return;  // opened without the desk: the designed size stays
    // The property marks a window already placed once; later calls, such as those after each
    // refill, only set the geometry again.
    if (!window->property("kordavinDeskPlaced").toBool()) {
        window->setProperty("kordavinDeskPlaced", true);
        applyDeskPlacement(window);
    } else {
        outer(window)->setGeometry(deskPlacementRect());
    }
}

// Without a selection the current row stands in for it, unless that is the heading row 0; the
// result can still be empty.
QVector<int> selectedRange(const FlexGrid* g)
{
    QVector<int> rows = g->selectedDataRows();
    if (rows.isEmpty() && g->Row() > 0)
        rows << g->Row();
    return rows;
}

// The pointer is compared as well as the name, since another window could be registered under the
// same name and must not be closed instead.
void closeWindow(QWidget* window)
{
    if (!window)
        return;
    // A window that keeps typed input stays, and so does its bar entry.
    if (WindowRegistry::find(window->objectName()) == window)
        WindowRegistry::close(window->objectName());
    else if (window->close())
        WindowRegistry::WindowBarRemove(window);
}

void warn(QWidget* owner, const QString& text)
{
    if (!text.isEmpty())
        Prompt::message(owner, text, PromptIcon::Warning);
}

// Warns of each refusal in turn and returns the last entry that succeeded, or nothing if none did.
// With entered, refused, entered, the user is warned of the second and the caller gets the third.
std::optional<EntryResult> showRefusals(QWidget* owner, const QVector<EntryResult>& results)
{
    std::optional<EntryResult> last;
    for (const EntryResult& r : results) {
        if (r.outcome == Outcome::Entered)
            last = r;
        else
            warn(owner, outcomeMessage(r));
    }
    return last;
}

// The order of these nine cells must match the column widths and headings given to
// refillEntrantList; the extra cells follow from column 9.
QStringList entrantCells(const EntrantRow& e, int n)
{
    const PlayerCopy& c = e.copy;
    return {QString::number(e.id), QString::number(n), seedText(c.Setzung), QString::number(c.Spielerid),
            c.Nachname + QLatin1Char(' ') + c.Vorname, QString::number(c.Vereinsid), c.Vereink,
            QString::number(c.Teamid), c.Teamk};
}

// An empty result means that the input was refused and the user told, so the caller should stop
// without saving.
std::optional<int> readSeedField(QWidget* owner, QLineEdit* field)
{
    const std::optional<int> seed = parseSeed(field->text());
    if (!seed) {
        setFieldColor(field, state().FieldColorError);
        warn(owner, state().texts.MsgInputFalse);
        field->setFocus();
    }
    return seed;
}

// Returns the row of the named player, or 0 if absent; where several rows match, the last one
// wins. A null surname, as opposed to an empty one, turns the search off.
int addEntrantRows(FlexGrid* grid, const QVector<EntrantRow>& rows,
                   const std::function<QStringList(const EntrantRow&)>& extra, const QString& nachname,
                   const QString& vorname)
{
    int n = 0;
    int found = 0;
    for (const EntrantRow& e : rows) {
        ++n;
        grid->AddItem((entrantCells(e, n) << extra(e)).join(QLatin1Char('\t')));
        if (!nachname.isNull() && e.copy.Nachname == nachname && e.copy.Vorname == vorname)
            found = n;
    }
    return found;
}

// Returns false when the refill fails, leaving the caller's shown rows and reselect as they were.
// The widths and alignments in columns need the same number of entries, as one index runs through
// both.
bool refillEntrantList(const EntrantList& list, const EntrantColumns& columns, const RoundKey& round,
                       const QString& nachname, const QString& vorname, const std::function<void()>& more)
{
    FlexGrid* g = list.grid;
    const int top = g->TopRow();
    QVector<EntrantRow> rows;
    int found = 0;
    const bool filled = g->refill([&] {
        g->hide();
        g->clearData();
        g->setCols(int(columns.widths.size()));
        for (int c = 0; c < g->Cols(); ++c) {
            g->setColWidth(c, columns.widths[size_t(c)]);
            g->setColAlignment(c, columns.align[size_t(c)]);
            g->setTextMatrix(0, c, QString());
        }
        g->setHeader(columns.header);
        columns.translate(g);
        // The rows go into a local list first and reach list.shown only after a successful refill.
        rows = entrants(round, list.sort->orderText());
        found = addEntrantRows(g, rows, columns.extra, nachname, vorname);
        fitList(g);
        if (more)
            more();
    });
    if (!filled)
        return false;
    *list.shown = rows;
    // A player found by name takes precedence over the remembered row, which otherwise stays and
    // is cut to the list's length in finishFill.
    if (found > 0)
        *list.reselect = found;
    // Placing comes before the layout because it can change the window's width, which a layout
    // such as layListRow measures against.
    placeBesideDesk(list.window);
    list.layOut();
    // The scroll position is kept unless the list became too short: with top row 40 and 30 rows
    // left it starts at 1 again.
    finishFill(g, *list.sort, list.title, *list.reselect, top > g->dataRows() ? 1 : top);
    return true;
}

bool deregisterSelected(QWidget* owner, const FlexGrid* g, const QVector<EntrantRow>& shown, int& reselect,
                        PlayerCopy& last)
{
    QVector<int> rows;
    // Rows beyond the remembered entrants are dropped, so that the lookups by r - 1 below stay in
    // range.
    if (g->RowSel() > 0)
        for (int r : selectedRange(g))
            if (r <= shown.size())
                rows << r;
    if (rows.isEmpty()) {
        warn(owner, state().texts.MsgNoRecord);
        return false;
    }
    QVector<qint64> ids;
    for (int r : rows)
        ids << shown.at(r - 1).id;
    // The row before the first one removed is to be selected next: after rows 4 to 6 that is 3,
    // and after row 1 it is 0, meaning none. The caller also gets the last player's data, copied
    // from the remembered rows.
    reselect = rows.first() - 1;
    last = shown.at(rows.last() - 1).copy;
    deregisterEntrants(ids);
    return true;
}

// Returns true only if a button was really clicked; a disabled button leaves the key unhandled.
// Code 13 depends on the sheet: it presses upd while the sheet is hidden and save while it is
// open. Code 27 acts only on an open sheet.
bool sheetListKeys(int code, QPushButton* add, QPushButton* upd, QPushButton* del, QPushButton* ende,
                   const DataSheet* sheet)
{
    const bool shown = sheet->isVisible();
    auto press = [](QPushButton* b) {
        if (!b->isEnabled())
            return false;
        b->click();
        return true;
    };
    if (code == 14 && press(add))
        return true;
    if (code == 13 && !shown && press(upd))
        return true;
    if (code == 4 && press(del))
        return true;
    if (code == 24 && press(ende))
        return true;
    if (code == 13 && shown)
        return press(sheet->saveButton());
    if (code == 27 && shown)
        return press(sheet->cancelButton());
    return false;
}

}  // namespace kordavin::registration
