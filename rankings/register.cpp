/*
 * Registers a factory for each ranking window under its window name, so a window is built only
 * when its factory is called. The registration has to run before any of these names is looked up
 * in the registry.
 */
#include "rankings/register.h"

#include "foundation/window_registry.h"
#include "rankings/frm_ranglisten.h"
#include "rankings/frm_ranglisten_punkte.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"

namespace kordavin {

void register_rankings_windows()
{
    using namespace rankings;
    WindowRegistry::registerFactory(QStringLiteral("frmRanglistenPunkte"), [] { return new PointsSchemeWindow; });
    WindowRegistry::registerFactory(QStringLiteral("frmRanglisten"), [] { return new RankingListsWindow; });
    // Constants name the desk and the two list rankings; the other names are spelt out and must
    // match exactly wherever they are used.
    WindowRegistry::registerFactory(kRankingDeskName, [] { return new RankingsDesk; });
    WindowRegistry::registerFactory(kSingleRankingWindow, [] { return new SingleRankingWindow; });
    WindowRegistry::registerFactory(kTeamRankingWindow, [] { return new TeamRankingWindow; });
    WindowRegistry::registerFactory(QStringLiteral("frmEinzelrangliste"), [] { return new TournamentSingleRankingWindow; });
    WindowRegistry::registerFactory(QStringLiteral("frmTeamrangliste"), [] { return new TournamentTeamRankingWindow; });
}

}  // namespace kordavin
