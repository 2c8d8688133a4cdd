/*
 * Shows the groups of one round as a title over a member list each, and opens a menu for a group
 * when its title or list is clicked. The constructor makes the title and list pairs once;
 * FillGroupGrids reads the members and builds the layout, and layOutGroups places it, again on
 * every resize without reading. Clicks run through eventFilter to ShowGroupMenu, which leads to
 * late entry, a new schedule or a withdrawal. titles_ and lists_ run in parallel: index i holds
 * group i + 1. The round is fixed at construction, while the actions pass their group on through
 * the shared desk state.
 */
#include "groups/frm_gruppen.h"

#include "foundation/fitcolumns.h"
#include "foundation/fitgrid.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"
#include "registration/list_support.h"
#include "setup/control_desk.h"

#include "knockout/ko_layout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace kordavin::groups {

namespace {

constexpr int kTitleHeight = 255;
// Gap between columns and rows of groups, and doubled (400 twips) the space between the lowest
// list and the refresh button.
constexpr int kGap = 200;
constexpr int kPerRow = 4;
// The lists' margins in the window (twips): left, top, right, bottom.
constexpr int kLeft = 120, kTop = 200, kRight = 120, kBottom = 120;

}  // namespace

// The order matters: the first fill at the end needs the measuring label, the scroll page, the
// round with its settings and all lists in place.
frmGruppen::frmGruppen(QWidget* parent) : KWindow(QStringLiteral("frmGruppen"), parent)
{
    setWindowTitle(QStringLiteral("Gruppen"));
    stepLook(this, 13000, 10200);
    measure_ = measuringLabel(this);
    // The lists stand on a page in a scroll area, which scrolls only where
    // no layout fits the window.
    scroll_ = groupsScrollArea(this, &page_);
    refresh_ = keyButton(page_, QStringLiteral("but_refresh"), QStringLiteral("but_refresh"), QStringLiteral("Refresh"), 240,
                         9480, 1575);
    connect(refresh_, &QPushButton::clicked, this, &frmGruppen::FillGroupGrids);

    // ---- load
    state().ReturnForm = this;
    // Taken from the desk once; fills, schedules and withdrawals use this copy, so a later
    // selection on the desk does not change which round the window works on.
    round_ = RoundKey::fromDesk();
    const RoundSettings s = readRoundSettings(round_);
    setzVerein_ = s.setzVerein;
    setzTeam_ = s.setzTeam;
    groupWord_ = mod_language::text(QStringLiteral("frmGruppenGruppenbezeichnung"), QStringLiteral("Gruppe"));
    // The header literals; the shown columns take the texts of the template.
    header_ = QStringList{QStringLiteral("index"), QStringLiteral("Grp"),    QStringLiteral("P"),
                          QStringLiteral("spielerid"), QStringLiteral("Spieler"), QStringLiteral("evid"),
                          QStringLiteral("Ver"),   QStringLiteral("teamid"), QStringLiteral("Tm"), QStringLiteral("S")};
    // These are the columns FillGroupGrids can give a width; the others stay at width 0, so their
    // literals are left untranslated.
    for (int c : {2, 4, 6, 8, 9})
        mod_language::lookup(QStringLiteral("frmGruppenMSFlexGrid2"), c, &header_[c]);
    const QString tip = mod_language::text(QStringLiteral("frmGruppenGruppenbezeichnungtip"), QStringLiteral("Gruppe ändern"));
    // At least one pair is made even when the settings give no groups. The lists are not added to
    // later, so a changed group count shows only in a newly built window.
    for (int i = 0; i < qMax(1, s.gruppen); ++i) {
        auto* t = new QLabel(groupWord_ + QLatin1Char(' ') + QString::number(i + 1), page_);
        t->setObjectName(QStringLiteral("Gruppenbezeichnung(%1)").arg(i));
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("color: #FF0000;"));
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setToolTip(tip);
        t->setCursor(Qt::PointingHandCursor);
        t->resize(twipsToPx(2730), twipsToPx(kTitleHeight));
        t->installEventFilter(this);
        auto* g = new FlexGrid(page_, QStringLiteral("MSFlexGrid1(%1)").arg(i));
        g->setCursor(Qt::PointingHandCursor);
        // Presses inside a list arrive at its viewport, not at the list itself, so the filter has
        // to sit there; eventFilter climbs from it to the list for the index.
        g->viewport()->installEventFilter(this);
        passWheelTo(scroll_, g->viewport());
        g->setProperty("groupIndex", i);
        t->setProperty("groupIndex", i);
        ListPalette::apply(g);
        titles_.append(t);
        lists_.append(g);
    }
    applyDeskPlacement(this, true);
    followDeskArea(this);
    FillGroupGrids();
}

// Reads the members into the lists, then rebuilds the layout from them. The widths and the groups
// met are collected inside the refill and used after it; on failure it returns before titles or
// layout_ are touched.
bool frmGruppen::FillGroupGrids()
{
    QVector<int> widths;
    QVector<int> shownGroups;
    // Lists whose read fails show what they showed; the window stays as it
    // was around them.
    const bool filled = FlexGrid::refill(lists_, [&] {
        const QVector<Member> members = readMembers(round_, 0);
        // Seeds from 10 on (rounds of many groups) need a wider seed column.
        const bool twoDigitSeeds = std::any_of(members.begin(), members.end(), [](const Member& m) {
            return m.copy.Setzung >= 10 && m.copy.Setzung != registration::kNoSeed;
        });
        const int spieler = (!setzVerein_ && !setzTeam_) ? 2050 : 1500;
        // The ids in columns 0, 3, 5 and 7 have width 0 but stay readable; withdraw takes the
        // member id from column 0. Club wins over team when both flags are set. With neither flag
        // and a seed of 12, the name gets 2050 twips, the seed 420, club and team 0.
        widths = {0, 0, 300, 0, spieler, 0, setzVerein_ ? 550 : 0, 0, (setzTeam_ && !setzVerein_) ? 550 : 0,
                  twoDigitSeeds ? 420 : 300};
        const QVector<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft,
                                            Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft, Qt::AlignLeft,
                                            Qt::AlignLeft, Qt::AlignLeft, Qt::AlignCenter};
        for (FlexGrid* g : lists_)
            resetGrid(g, header_, widths, aligns);
        // One counter per list: the position shown is the order in which readMembers returned the
        // group's members, starting at 1.
        QVector<int> running(lists_.size(), 0);
        for (const Member& m : members) {
            // Members drawn into a group above the count have no list.
            if (m.gruppe < 1 || m.gruppe > lists_.size())
                continue;
            const int i = m.gruppe - 1;
            if (!shownGroups.contains(m.gruppe))
                shownGroups << m.gruppe;
            const PlayerCopy& c = m.copy;
            lists_[i]->AddItem(QStringList{QString::number(m.id), QString::number(m.gruppe),
                                           QString::number(++running[i]), QString::number(c.Spielerid), fullName(c),
                                           QString::number(c.Vereinsid), c.Vereink, QString::number(c.Teamid),
                                           c.Teamk,
                                           c.Setzung == registration::kNoSeed ? QString() : QString::number(c.Setzung)}
                                   .join(QLatin1Char('\t')));
            // Must follow AddItem: rows count from 1, so dataRows() is now the number of the row
            // just added.
            lists_[i]->setCellName(lists_[i]->dataRows(), 4, {QString(), c.Nachname, c.Vorname, QString()});
        }
        for (FlexGrid* g : lists_) {
            Module1::FitGridRows(g, measure_, 20, -1, -1, true, true);
            g->clearSelectionRows();
        }
    });
    if (!filled)
        return false;
    for (const int gruppe : shownGroups)
        titles_[gruppe - 1]->setText(groupWord_ + QLatin1Char(' ') + QString::number(gruppe));
    QVector<GroupBlock> blocks;
    for (int i = 0; i < lists_.size(); ++i) {
        titles_[i]->show();
        lists_[i]->show();
        blocks.append({titles_[i], {lists_[i]}, {}});
    }
    // Four groups to a row, each row 200 twips below the lowest list of the
    // row above; the name column as wide as the longest name of any group,
    // so that the lists keep one width and their columns line up.
    GroupPageDesign design;
    design.arrangement = {kPerRow, false};
    design.titleSpansGrid = true;
    design.titleTwips = kTitleHeight;
    design.nameColumns = {{4}};
    design.columnTwips = {widths};
    design.gridFont = lists_.isEmpty() ? font() : lists_.front()->font();
    designedPoints_ = design.gridFont.pointSizeF();
    design.titleFont = titles_.isEmpty() ? font() : titles_.front()->font();
    design.noteFont = design.titleFont;
    design.columnGap = design.rowGap = kGap;
    design.titleGap = 0;
    design.measure = measure_;
    // Built anew on each fill because the name column's width depends on the names just read.
    layout_ = GroupPageLayout(design, blocks);
    layOutGroups();
    return true;
}

// Works from layout_ and the current window size alone. The steps build on each other: the fit
// gives the height the button goes under, and the button's final place gives the page size.
void frmGruppen::layOutGroups()
{
    scroll_->setGeometry(rect());
    const QMargins margins(twipsToPx(kLeft), twipsToPx(kTop), twipsToPx(kRight), twipsToPx(kBottom));
    // The refresh button 400 twips under the lowest list.
    const int below = twipsToPx(2 * kGap) + refresh_->height();
    fit_ = layout_.chooseScrolling(scroll_->size().shrunkBy(margins) - QSize(0, below),
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent), knockout::LayoutScale::kReadablePoints,
                                   designedPoints_);
    layout_.apply(fit_, QPoint(margins.left(), margins.top()));
    refresh_->move(twipsToPx(240), margins.top() + fit_.size.height() + twipsToPx(2 * kGap));
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: a button at x 16, 105
    // wide, has right() 120 and needs 121. The button counts for the width as well, since it may
    // reach further right than a single narrow list.
    page_->resize(QSize(qMax(fit_.size.width() + margins.left() + margins.right(),
                             refresh_->geometry().right() + 1 + margins.right()),
                        refresh_->geometry().bottom() + 1 + margins.bottom()));
}

void frmGruppen::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    // Resizes can arrive while the constructor is still running; until a fill has succeeded there
    // is nothing to place.
    if (!layout_.isEmpty())
        layOutGroups();
}

// Two fixed entries come first, then one per list row in row order. ShowGroupMenu turns the chosen
// position back into a row, so another fixed entry here means changing its numbers too. An index
// without a list gives the fixed entries only.
QStringList frmGruppen::groupMenuItems(int index) const
{
    QStringList items{mod_language::text(QStringLiteral("txt_nachmeldung"), QStringLiteral("Spieler nachmelden")),
                      mod_language::text(QStringLiteral("txt_spielplan"), QStringLiteral("Spielplan neu erstellen"))};
    const QString withdraw = mod_language::text(QStringLiteral("txt_abmelden"), QStringLiteral("Abmelden:"));
    const FlexGrid* g = lists_.value(index);
    for (int r = 1; g && r <= g->dataRows(); ++r)
        items << withdraw + QLatin1Char(' ') + g->TextMatrix(r, 4);
    return items;
}

void frmGruppen::ShowGroupMenu(int index)
{
    if (index < 0 || index >= lists_.size())
        return;
    const int n = index + 1;
    FlexGrid* g = lists_[index];
    g->clearSelectionRows();
    // The menu opens 180 pixels in from the list's right edge, or at its left edge when the list
    // is narrower than that.
    const QPoint at = g->mapToGlobal(QPoint(qMax(0, g->width() - 180), 0));
    const int choice = Prompt::popup(this, groupMenuItems(index), at);
    // Entry 2 is the first member, so choice - 1 gives its row: choice 4 withdraws row 3. A
    // negative choice does nothing.
    if (choice == 0)
        lateEntry(n, index);
    else if (choice == 1)
        buildSchedule(n);
    else if (choice >= 2)
        withdraw(index, choice - 1);
}

void frmGruppen::lateEntry(int gruppe, int index)
{
    // Counts the rows the list shows, and refuses before any shared state is changed.
    if (lists_[index]->dataRows() >= kMaxGroupSize) {
        registration::warn(this, mod_language::text(QStringLiteral("msgboxanmeldencntrr"),
                                                    QStringLiteral("Die Gruppe ist voll (8 Spieler): Gruppe")) +
                                     QLatin1Char(' ') + QString::number(gruppe));
        return;
    }
    // The late-entry window and this window's reload read the desk
    // selection: hand over this window's round, whatever was clicked since.
    state().desk.CurrentPokalanId = QString::number(round_.pokalanid);
    state().desk.CurrentRundenId = QString::number(round_.rundenid);
    state().desk.CurrentGruppe = QString::number(gruppe);
    state().ReturnForm = this;
    WindowRegistry::show(QStringLiteral("frmSpielernachm_RR"));
}

void frmGruppen::buildSchedule(int gruppe)
{
    // Set before the question, so the desk keeps this group even when the user declines.
    state().desk.CurrentGruppe = QString::number(gruppe);
    if (!Prompt::question(this, mod_language::text(QStringLiteral("msgboxspielplan"),
                                                   QStringLiteral("Spielplan neu erstellen? Gruppe")) +
                                    QLatin1Char(' ') + QString::number(gruppe)))
        return;
    const ScheduleResult r = buildGroupSchedule(round_, gruppe);
    // A failed build is reported here only when the round itself can no longer be found.
    if (!r.ok) {
        if (!readRoundSettings(round_).found)
            registration::warn(this, state().texts.MsgNoRecord);
        return;
    }
    registration::warn(this, scheduleWarning(r));
}

// `index` counts groups from 0, `row` counts list rows from 1, as the menu hands them over.
void frmGruppen::withdraw(int index, int row)
{
    FlexGrid* g = lists_[index];
    if (row < 1 || row > g->dataRows())
        return;
    state().desk.CurrentGruppe = QString::number(index + 1);
    state().lateEntry.CurrentGame = QString::number(row);
    const QString name = g->TextMatrix(row, 4);
    if (!Prompt::question(this, mod_language::text(QStringLiteral("msgboxabmelden"),
                                                   QStringLiteral("Spieler wirklich abmelden?")) +
                                    QStringLiteral("  ") + name))
        return;
    // The member is found by the id in column 0, not by its position in the list.
    if (withdrawMember(round_, g->TextMatrix(row, 0).toLongLong()) == EditOutcome::NoRecord)
        registration::warn(this, state().texts.MsgNoRecord);
    // Runs after a missing record too, so the list catches up with what is stored.
    FillGroupGrids();
}

bool frmGruppen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        QObject* o = watched;
        // A title carries the index itself; a viewport does not, its list does. isValid() tells a
        // property that was never set from index 0, the first group.
        if (!o->property("groupIndex").isValid() && o->parent())
            o = o->parent();  // a list's viewport
        if (o->property("groupIndex").isValid()) {
            ShowGroupMenu(o->property("groupIndex").toInt());
            // The press ends here, so the list does not act on it as well.
            return true;
        }
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin::groups

#include "moc_frm_gruppen.cpp"
