// frmRLDesk: the rankings desk. The ranking lists in a tree by discipline
// (single, double, team); a click on a single or team list opens its
// cumulative ranking beside the desk. It runs on the Control Desk's
// machinery (tree, form table, selection, swap of the window shown).
#pragma once

#include "rankings/rankings_data.h"
#include "setup/control_desk.h"
#include "setup/desk_tree.h"

namespace kordavin::rankings {

inline const QString kRankingDeskName = QStringLiteral("frmRLDesk");
inline const QString kSingleRankingWindow = QStringLiteral("frmRLEinzel");
inline const QString kTeamRankingWindow = QStringLiteral("frmRLTeam");

// The text of key "frmRLDesk" with that index, or the designed one.
using RankingDeskText = std::function<QString(int index)>;
RankingDeskText rankingDeskTexts();

// The tree for the lists (ordered by discipline, then name): a root per
// discipline 1, 2, 3 that has a list; a node per list of discipline 1 or 3
// under its root with the next slot of the form table; slot 0 the
// registration window.
desk::DeskTree buildRankingDeskTree(const QVector<RankingList>& lists, const RankingDeskText& text = rankingDeskTexts());

// "<node text> - <list name> - <list name>"
QString rankingDeskCaption(const desk::DeskNode& node);

class RankingsDesk : public ControlDesk {
    Q_OBJECT
public:
    explicit RankingsDesk(QWidget* parent = nullptr);

protected:
    desk::DeskTree loadTree() override;
    QString nodeCaption(const desk::DeskNode& n) const override;
    void refreshDesk() override;
};

// Closes the rankings desk and opens it anew with the lists read again;
// where they cannot be read, the desk stays as it is.
void RankingDeskRebuild();

}  // namespace kordavin::rankings
