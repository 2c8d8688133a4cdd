#include "register_windows.h"

// Each subsystem that has windows offers register_<subsystem>_windows().
#if __has_include("foundation/frame/register.h")
#include "foundation/frame/register.h"
#define HAVE_FRAME 1
#endif
#if __has_include("masterdata/register.h")
#include "masterdata/register.h"
#define HAVE_MASTERDATA 1
#endif
#if __has_include("setup/register.h")
#include "setup/register.h"
#define HAVE_SETUP 1
#endif
#if __has_include("registration/register.h")
#include "registration/register.h"
#define HAVE_REGISTRATION 1
#endif

namespace kordavin {

void registerAllWindows()
{
#ifdef HAVE_FRAME
    register_frame_windows();
#endif
#ifdef HAVE_MASTERDATA
    register_masterdata_windows();
#endif
#ifdef HAVE_SETUP
    register_setup_windows();
#endif
#ifdef HAVE_REGISTRATION
    register_registration_windows();
#endif
}

}  // namespace kordavin
