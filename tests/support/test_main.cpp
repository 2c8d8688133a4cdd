#include "results/placings.h"
#include "test_support.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build's settings live in the test programs themselves, so a
// test fails on undefined behaviour or a leak however it is started (ctest,
// test discovery, or by hand); the environment can still add to them.
// The allocator keeps the memory it freed instead of handing it back to the
// system every few seconds: each hand-back (madvise) flushed the processor's
// page tables and cost a sixth of a window test's time; a test program uses
// about a tenth more memory for it. What the sanitizer finds stays the same.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=0:allocator_release_to_os_interval_ms=-1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Memory that Qt itself keeps until the process ends and LeakSanitizer counts
// as lost. Only leaks inside Qt and the libraries below it belong here; a
// leak of our own code is fixed, never suppressed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n"
           "leak:QPdfPageRenderer::setRenderMode\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif

namespace {

// Every test starts from the process state the program starts with, whatever
// the tests before it left behind.
class StartClean : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kordavin::test::resetProcessState(); }
};

}  // namespace

int main(int argc, char** argv)
{
    // A window test that needs a real X server is skipped where there is none
    // (the code ctest takes for a skip); Qt would end the program.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qgetenv("DISPLAY").isEmpty()) {
        std::fputs("No X display (DISPLAY is not set): skipped.\n", stderr);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Every test starts from the same locale whatever the machine's is (the
    // paper a printout starts on follows it); a test of another sets it.
    QLocale::setDefault(QLocale::c());
    // Stored placings follow every write, as in the program.
    kordavin::results::registerPlacingsStep();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartClean);
    return RUN_ALL_TESTS();
}
