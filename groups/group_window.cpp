/*
 * Builds and dresses the widgets of the round-robin windows, sizes their grids and keeps a step
 * window at its place beside the desk. A grid passes through resetGrid first, then gets its rows,
 * and fitAndCut sizes it by them; both take the width from columnSumTwips. Measures come in as
 * twips and are turned into pixels here, with frame widths added in pixels afterwards.
 * followDeskArea leaves an event filter behind that lives as long as the window. The shared state
 * supplies the desk's selected group and the height limit for grids.
 */
#include "groups/group_window.h"

#include "foundation/heading.h"
#include "foundation/fitgrid.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/control_desk.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace kordavin::groups {

void stepLook(QWidget* w, int widthTwips, int heightTwips, bool white)
{
    w->resize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    // A child widget fills itself with its palette's Window colour only when auto fill is on;
    // without this the colour set below would not show.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, white ? QColor(Qt::white) : QColor(0xF4, 0xF1, 0xE8));
    w->setPalette(pal);
}

QLabel* flowHeader(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* l = new QLabel(QStringLiteral("Header"), parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, top, width, height));
    QFont f(QStringLiteral("Palatino Linotype"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    f.setItalic(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #404040;"));
    keepHeadingWhole(l);
    return l;
}

// The height at the first call is kept on the label as its lower limit, so make that call before
// anything else resizes it. Designed 20 px high, a text needing 45 gives 45, and a later one
// needing 15 goes back to 20. Without word wrap heightForWidth returns -1, and the designed height
// stands.
int fitLines(QLabel* label)
{
    if (!label->property("designedHeight").isValid())
        label->setProperty("designedHeight", label->height());
    const int need = label->heightForWidth(label->width());
    label->resize(label->width(), qMax(label->property("designedHeight").toInt(), need));
    return label->y() + label->height();
}

QPushButton* keyButton(QWidget* parent, const QString& name, const QString& key, const QString& designed, int left,
                       int top, int width, int height)
{
    auto* b = new QPushButton(mod_language::text(key, designed).trimmed(), parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

QLabel* measuringLabel(QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("Label1"), parent);
    l->setObjectName(QStringLiteral("Label1"));
    l->hide();
    return l;
}

int columnSumTwips(const FlexGrid* g)
{
    int sum = 0;
    for (int c = 0; c < g->Cols(); ++c)
        sum += g->ColWidth(c);
    return sum;
}

void resetGrid(FlexGrid* g, const QStringList& header, const QVector<int>& widths,
               const QVector<Qt::Alignment>& aligns)
{
    g->clearData();
    g->setCols(int(widths.size()));
    g->setHeader(header);
    for (int c = 0; c < widths.size(); ++c) {
        g->setColWidth(c, widths[c]);
        // The list of alignments may be shorter than the widths; the columns past its end are not
        // given one.
        if (c < aligns.size())
            g->setColAlignment(c, aligns[c]);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->resize(twipsToPx(columnSumTwips(g)) + 2 * g->frameWidth(), g->height());
}

void fitAndCut(FlexGrid* g, QLabel* measure, int lastVisibleRow, bool striped)
{
    // The fit comes before the height is compared with the limit, so that the decision to cut
    // rests on the fitted rows.
    Module1::FitGridRows(g, measure, lastVisibleRow, -1, -1, true, striped);
    const int frame = 2 * g->frameWidth();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (g->Height() > state().GridVisibleHeight) {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->setHeight(state().GridVisibleHeight);
        // Columns of 6000 twips make a cut grid 6300 twips wide plus its frame, so the scroll bar
        // does not take its room from the columns.
        g->resize(twipsToPx(columnSumTwips(g) + 300) + frame, g->height());
    } else {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->resize(twipsToPx(columnSumTwips(g)) + frame, g->height());
    }
}

void hideGridSelection(FlexGrid* g)
{
    // The grid is also the context object, so the connection ends with it. Calling this twice on
    // one grid connects it twice.
    QObject::connect(g, &FlexGrid::cellClickedAt, g, [g](int, int) { g->clearSelectionRows(); });
}

namespace {

// Watches the area the window's frame stands in, once the window is shown
// in it, and the desk's frame, which follows the area too: whichever of them
// changes last, the window ends where the desk's placement puts it.
class FollowDeskArea : public QObject {
public:
    explicit FollowDeskArea(QWidget* w) : QObject(w), window_(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The area stays null until the window is shown inside an MDI frame, so a show without one
        // is tried again at the next.
        if (o == window_ && e->type() == QEvent::Show && !area_) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget()); sub && sub->parentWidget()) {
                area_ = sub->parentWidget();
                area_->installEventFilter(this);
            }
            watchDesk();
        } else if ((o == area_ || o == desk_) && e->type() == QEvent::Resize && window_ && ControlDesk::instance()) {
            // The desk may have been closed or opened again since the last resize, so it is looked
            // up anew before the window is placed.
            watchDesk();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget()))
                sub->setGeometry(deskPlacementRect());
        }
        // The filter only listens: false lets the event go on to its own receiver.
        return false;
    }

private:
    // Moves the filter to the current desk's parent widget, or to the desk itself when it has
    // none; with no desk open nothing is watched.
    void watchDesk()
    {
        QWidget* desk = ControlDesk::instance();
        if (desk && desk->parentWidget())
            desk = desk->parentWidget();
        if (desk == desk_)
            return;
        if (desk_)
            desk_->removeEventFilter(this);
        desk_ = desk;
        if (desk_)
            desk_->installEventFilter(this);
    }

    // Guarded pointers: each turns null when its widget is destroyed, so the comparisons and calls
    // above never meet a dangling one.
    QPointer<QWidget> window_;
    QPointer<QWidget> area_;
    QPointer<QWidget> desk_;
};

}  // namespace

QScrollArea* groupsScrollArea(QWidget* window, QWidget** page, bool takeFocus)
{
    QScrollArea* scroll = pageScrollArea(window, page, takeFocus);
    scroll->setObjectName(QStringLiteral("groups"));
    return scroll;
}

void followDeskArea(QWidget* stepWindow)
{
    if (stepWindow)
        new FollowDeskArea(stepWindow);
}

DeskGroup DeskGroup::fromDesk()
{
    DeskGroup d;
    d.round = RoundKey::fromDesk();
    // Empty or non-numeric text converts to 0, the same value as the member's default.
    d.gruppe = int(state().desk.CurrentGruppe.trimmed().toLongLong());
    return d;
}

QString fullName(const PlayerCopy& c) { return c.Nachname + QLatin1Char(' ') + c.Vorname; }

bool confirmDiscardingResults(QWidget* owner, const RoundKey& round)
{
    const int results = enteredResults(round);
    return results <= 0 ||
           Prompt::question(owner, mod_language::countText(QStringLiteral("msgboxergebnisseloeschen"), results,
                                                           QStringLiteral("In den Gruppen dieser Runde sind %1 "
                                                                          "Ergebnisse eingegeben. Sie werden "
                                                                          "gelöscht. Trotzdem fortfahren?"),
                                                           QStringLiteral("In den Gruppen dieser Runde ist %1 "
                                                                          "Ergebnis eingegeben. Es wird gelöscht. "
                                                                          "Trotzdem fortfahren?"))
                                       .arg(results));
}

}  // namespace kordavin::groups
