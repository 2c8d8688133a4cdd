/*
 * Ties the names of five windows to factories, so that the window registry can make each of them
 * by its name. Registering builds no window: each lambda makes a new one, without a parent, only
 * when it is called, so the windows' constructors do not run here.
 */
#include "registration/register.h"

#include "foundation/window_registry.h"
#include "registration/frm_automaten_t.h"
#include "registration/frm_spieler_t.h"
#include "registration/frm_spielernachm_rr.h"
#include "registration/frm_spielernachm_t.h"
#include "registration/frm_spieleruebern_t.h"

namespace kordavin {

void register_registration_windows()
{
    using namespace registration;
    WindowRegistry::registerFactory(QStringLiteral("frmSpieler_T"), [] { return new frmSpieler_T; });
    WindowRegistry::registerFactory(QStringLiteral("frmSpieleruebern_T"), [] { return new frmSpieleruebern_T; });
    WindowRegistry::registerFactory(QStringLiteral("frmSpielernachm_T"), [] { return new frmSpielernachm_T; });
    WindowRegistry::registerFactory(QStringLiteral("frmSpielernachm_RR"), [] { return new frmSpielernachm_RR; });
    WindowRegistry::registerFactory(QStringLiteral("frmAutomaten_T"), [] { return new frmAutomaten_T; });
}

}  // namespace kordavin
