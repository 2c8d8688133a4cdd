/*
 * Lists the final places of one knock-out round, or of one of its groups, and prints them. The
 * constructor keeps a fixed order: scope, settings, placings, then the grid, because the fill
 * picks its columns by the settings and reads the rows that the rebuild has written. When the
 * settings or the placings fail, the fill still runs but gets no rows, which leaves the grid
 * hidden.
 */
#include "results/frm_kotabelle.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::results {

frmKOTabelle::frmKOTabelle(QWidget* parent) : ResultWindow(QStringLiteral("frmKOTabelle"), parent)
{
    // The round this window was opened for, whatever the desk shows later.
    const RoundRef ref = RoundRef::fromDesk();
    // The desk holds the group as text: " 3 " gives 3, and a text that is no number gives 0.
    scope_ = {ref.pokalanId, ref.rundenId, qint32(state().desk.CurrentGruppe.trimmed().toLongLong())};

    cmdPrint_ = faceButton(QStringLiteral("cmd_print"), buttonText(QStringLiteral("cmd_print"), QStringLiteral("drucken")),
                           5640, 1080);
    cmdEnde_ = faceButton(QStringLiteral("cmd_ende"), buttonText(QStringLiteral("cmd_ende2"), QStringLiteral("beenden")),
                          5640, 1560);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeSelf(); });
    header_ = captionHeader(600, 360);
    grid_->move(twipsToPx(480), twipsToPx(1080));
    readOnlyClicks();
    registration::placeBesideDesk(this);

    if (const auto r = readRoundSettings(ref)) {
        round_ = *r;
        // On a file open for reading only this returns true without a rebuild, and the stored
        // placings are listed as they stand.
        listed_ = placingsToList(scope_.pokalanId, scope_.rundenId);
        // Places that could not be brought in step with the games are not
        // listed, and the window is not shown: the user was told why.
        if (!listed_)
            kdb::Db::readingFailed();
    } else {
        registration::warn(this, state().texts.MsgNoRecord);
    }
    FillTableGrid();
}

void frmKOTabelle::FillTableGrid()
{
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Columns the round does not use get width 0 rather than being left out, so the rows below can
    // fill the same five columns for every round.
    resetGrid({600, 3000, round_.setzVerein ? 2000 : 0, round_.setzTeam ? 2000 : 0, round_.rlschemaid != 0 ? 1300 : 0},
              {centre, left, left, left, round_.rlschemaid != 0 ? centre : left},
              {QStringLiteral("Platz"), QStringLiteral("Spieler"), QStringLiteral("Verein"), QStringLiteral("Team"),
               QStringLiteral("RL-Punkte")});
    mod_language::TranslateGridHeader(QStringLiteral("frmKOTabelle"), grid_);

    // In a round without groups the desk's group number is ignored and the places are read for the
    // round as one.
    const std::optional<qint32> group = round_.gruppen != 0 ? std::optional<qint32>(scope_.gruppe) : std::nullopt;
    const QVector<PlacingRow> rows =
        listed_ ? readPlacings({scope_.pokalanId, scope_.rundenId}, group) : QVector<PlacingRow>{};
    const QStringList places = placingTexts(rows);
    for (int i = 0; i < rows.size(); ++i) {
        const PlacingRow& r = rows[i];
        grid_->AddItem(QStringList{places[i], r.nachname + QLatin1Char(' ') + r.vorname, r.verein, r.team,
                                   QString::number(r.rlpoints)}
                           .join(QLatin1Char('\t')));
        grid_->setCellName(grid_->dataRows(), 1, {{}, r.nachname, r.vorname, {}});
    }
    fitGrid(25, true);
    // An empty list hides the grid; the buttons are placed all the same, so the window can still
    // be closed.
    grid_->setVisible(!rows.isEmpty());
    buttonsRightOfGrid({cmdPrint_, cmdEnde_});
}

bool frmKOTabelle::Print()
{
    // The printout is named after the stored scope, so it belongs to the listed round even when
    // the desk now shows another. A round without groups passes group 0, whatever number scope_
    // holds.
    return mod_printgrid::PrintGrid(
        grid_, 20, 25, 20, 20, header_->text(), QString(), 0, this,
        printoutName(QStringList{deskStepName(QStringLiteral("frmKOTabelle"), QStringLiteral("Endtabelle"))} +
                     roundPrintParts(scope_.pokalanId, scope_.rundenId) +
                     QStringList{groupPrintName(round_.gruppen != 0 ? scope_.gruppe : 0)}));
}

}  // namespace kordavin::results

#include "moc_frm_kotabelle.cpp"
