/*
 * Calls one registration function per subsystem and so gathers the windows of the whole program in
 * a single place. The same KORDAVIN_HAVE_ macro guards a subsystem's include above and its call
 * below, so a subsystem left out of the build needs neither its header nor its function. A new
 * subsystem needs both blocks under one macro, since a call without its include would not compile.
 */
#include "register_windows.h"

// Each subsystem that has windows offers register_<subsystem>_windows();
// the build says which subsystems are there.
#ifdef KORDAVIN_HAVE_FRAME
#include "foundation/frame/register.h"
#endif
#ifdef KORDAVIN_HAVE_MASTERDATA
#include "masterdata/register.h"
#endif
#ifdef KORDAVIN_HAVE_SETUP
#include "setup/register.h"
#endif
#ifdef KORDAVIN_HAVE_REGISTRATION
#include "registration/register.h"
#endif
#ifdef KORDAVIN_HAVE_KNOCKOUT
#include "knockout/register.h"
#endif
#ifdef KORDAVIN_HAVE_DOUBLEKO
#include "doubleko/register.h"
#endif
#ifdef KORDAVIN_HAVE_GROUPS
#include "groups/register.h"
#endif
#ifdef KORDAVIN_HAVE_PLAYORDER
#include "playorder/register.h"
#endif
#ifdef KORDAVIN_HAVE_RESULTS
#include "results/register.h"
#endif
#ifdef KORDAVIN_HAVE_RANKINGS
#include "rankings/register.h"
#endif
#ifdef KORDAVIN_HAVE_MAINTENANCE
#include "maintenance/register.h"
#endif

namespace kordavin {

// Runs once at start: main() calls it before runProgram(), so the registrations are done before
// the start-up window opens.
void registerAllWindows()
{
#ifdef KORDAVIN_HAVE_FRAME
    register_frame_windows();
#endif
#ifdef KORDAVIN_HAVE_MASTERDATA
    register_masterdata_windows();
#endif
#ifdef KORDAVIN_HAVE_SETUP
    register_setup_windows();
#endif
#ifdef KORDAVIN_HAVE_REGISTRATION
    register_registration_windows();
#endif
#ifdef KORDAVIN_HAVE_KNOCKOUT
    register_knockout_windows();
#endif
#ifdef KORDAVIN_HAVE_DOUBLEKO
    register_doubleko_windows();
#endif
#ifdef KORDAVIN_HAVE_GROUPS
    register_groups_windows();
#endif
#ifdef KORDAVIN_HAVE_PLAYORDER
    register_playorder_windows();
#endif
#ifdef KORDAVIN_HAVE_RESULTS
    register_results_windows();
#endif
#ifdef KORDAVIN_HAVE_RANKINGS
    register_rankings_windows();
#endif
#ifdef KORDAVIN_HAVE_MAINTENANCE
    register_maintenance_windows();
#endif
}

}  // namespace kordavin
