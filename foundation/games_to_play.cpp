#include "games_to_play.h"

namespace kordavin {

QString neededGameCondition(const QString& row)
{
    // Only a game without links of its own can be a second final: the links
    // are compared first, so the look-up of the final runs for few games.
    return QStringLiteral("NOT (%1.Spielid_Gewinner = '' AND %1.Spielid_Verlierer = '' AND EXISTS (SELECT 1 FROM "
                          "T_KOSchema sf_final WHERE sf_final.Pokalanid = %1.Pokalanid AND sf_final.Rundenid = "
                          "%1.Rundenid AND sf_final.Spielid_Gewinner = %1.Gruppe || '-' || %1.Spielid || '-1' AND "
                          "sf_final.Spielid_Verlierer = %1.Gruppe || '-' || %1.Spielid || '-2' AND NOT "
                          "(sf_final.Ende <> '00:00:00' AND sf_final.Games2 > sf_final.Games1)))")
        .arg(row);
}

}  // namespace kordavin
