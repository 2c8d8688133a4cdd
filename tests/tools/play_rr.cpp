#include "play_round.h"

namespace kordavin::playround {

PlayRoundResult playRoundRobinMode(const PlayRoundOptions& o, qint32 pokalanId, qint32 rundenId)
{
    Q_UNUSED(o);
    PlayRoundResult r;
    r.pokalanId = pokalanId;
    r.rundenId = rundenId;
    r.message = QStringLiteral("mode RR is not available");
    return r;
}

}  // namespace kordavin::playround
