/*
 * Keeps the one process-wide state, built on first use, and sizes rounds from it.
 */
#include "shared_state.h"

namespace kordavin {

SharedState& state()
{
    static SharedState s;
    return s;
}

void resetState()
{
    state() = SharedState{};
}

int roundCapacity(const QString& mode)
{
    // Unset capacity counts as 64: DKO gives 64, others 128.
    const int cap = state().FieldCapacity > 0 ? state().FieldCapacity : 64;
    return mode.trimmed().compare(QStringLiteral("DKO"), Qt::CaseInsensitive) == 0 ? cap : 2 * cap;
}

}  // namespace kordavin
