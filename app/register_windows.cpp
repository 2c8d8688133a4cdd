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

namespace kordavin {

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
}

}  // namespace kordavin
