/*
 * Shows the rows of pairingsOverview for one round in a grid, with an empty row where a separator
 * stands, and prints them. The constructor builds the controls, then takes the scope from the
 * desk, reads the round's name and fills the grid. The buttons get their final height on the
 * window only in FillGrid, since they stand below a grid whose height depends on its rows. On
 * screen the header carries the desk's caption, while the printout carries the round's name.
 */
#include "playorder/frm_ko_spieler.h"

#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/printgrid.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"
#include "playorder/game_lists.h"
#include "playorder/window_support.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::playorder {

frmKOSpieler::frmKOSpieler(QWidget* parent) : KWindow(QStringLiteral("frmKOSpieler"), parent)
{
    setWindowTitle(QStringLiteral("Spielplan"));
    resize(twipsToPx(12000), twipsToPx(9000));
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setGeometry(twipsRect(960, 720, 10215, 375));
    header_->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75, true));
    grid_ = new FlexGrid(this, QStringLiteral("flgfield1(0)"));
    grid_->move(twipsToPx(960), twipsToPx(1320));
    butPrint_ = new QPushButton(QStringLiteral("Drucken"), this);
    butPrint_->setObjectName(QStringLiteral("but_print"));
    butCancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    butCancel_->setObjectName(QStringLiteral("but_cancel"));
    for (QPushButton* b : {butPrint_, butCancel_}) {
        b->setAutoDefault(false);
        b->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75));
    }
    // The top of 0 is provisional: FillGrid moves both buttons below the grid and keeps the left
    // edge and the size set here.
    butPrint_->setGeometry(twipsRect(1920, 0, 1335, 375));
    butCancel_->setGeometry(twipsRect(3480, 0, 1335, 375));
    label1_ = measuringLabel(this);
    auto* hover = new HoverBold(this);
    hover->addButton(butPrint_);
    hover->addButton(butCancel_);
    hover->addResetArea(this);
    connect(butPrint_, &QPushButton::clicked, this, [this] { Print(); });
    connect(butCancel_, &QPushButton::clicked, this, [this] { registration::closeWindow(this); });
    connect(grid_, &FlexGrid::cellClickedAt, this, [this](int, int) { grid_->clearSelectionRows(); });

    // ---- load
    scope_ = Scope::fromDesk();
    header_->setText(state().desk.DeskCaption);
    registration::placeBesideDesk(this);
    // Read once at load and kept, because printTitle needs it at each print.
    roundName_ = roundNameOf(scope_.pokalanid, scope_.rundenid);
    FillGrid();
}

// A round named "Finale" gives "Finale - Spieler-KO-Übersicht ".
QString frmKOSpieler::printTitle() const { return roundName_ + QStringLiteral(" - Spieler-KO-Übersicht "); }

void frmKOSpieler::FillGrid()
{
    // Six columns in the order in which a pairing's fields are joined below. The two team columns
    // are filled but have a width of 0.
    const int w = layoutGrid(grid_, {{QStringLiteral("Grp"), 500, Qt::AlignHCenter | Qt::AlignTop},
                                     {QStringLiteral("Spl"), 500, Qt::AlignHCenter | Qt::AlignTop},
                                     {QStringLiteral("Spieler 1"), 2500, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("Team"), 0, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("Spieler 2"), 2500, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("Team"), 0, Qt::AlignLeft | Qt::AlignVCenter}});
    for (const PairingRow& p : pairingsOverview(scope_)) {
        // A separator carries 0 as group and number, so it is added as an empty row instead of
        // going through the join, which would show those zeros.
        if (p.separator)
            grid_->AddItem(QString());
        else
            grid_->AddItem(QStringList{QString::number(p.gruppe), QString::number(p.number), p.player1, p.teamk1,
                                       p.player2, p.teamk2}
                               .join(QLatin1Char('\t')));
    }
    // Fitted before the buttons are placed, because their position is taken from the height the
    // grid has afterwards.
    fitAndClamp(grid_, label1_, 25, w, false);
    grid_->clearSelectionRows();
    // Leaves two button heights free under the grid: a grid at 88 that is 400 high, with buttons
    // 25 high, puts them at 88 + 400 + 50 = 538.
    const int top = grid_->y() + grid_->height() + 2 * butPrint_->height();
    butPrint_->move(butPrint_->x(), top);
    butCancel_->move(butCancel_->x(), top);
}

bool frmKOSpieler::Print()
{
    return mod_printgrid::PrintGrid(grid_, 20, 25, 20, 20, printTitle(), QString(), 0, this);
}

}  // namespace kordavin::playorder

#include "moc_frm_ko_spieler.cpp"
