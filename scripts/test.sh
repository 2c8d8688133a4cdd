#!/usr/bin/env bash
# Builds Kordavin with its tests and benchmarks and runs every test: headless
# (offscreen), except the window tests that need a real X server (ctest label
# x11), which run one at a time on Xvfb displays of their own, as on a
# person's desktop: with openbox on a screen of 1600 x 1000, with icewm and
# its taskbar on a screen of 1366 x 768, with mutter (GNOME's window
# manager) on a screen of 1366 x 768, and with fluxbox and its toolbar on a
# screen of 1920 x 1080. Then builds the tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/, no benchmarks) and runs them
# there the same way. The sanitizer build runs beside the first build's
# headless tests, on the processor time they leave. Prints the time of each
# phase.
# Exits non-zero when anything fails to build or any test fails in either
# build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# The desktops, their X servers and the tests' temporary folder.
# shellcheck source=scripts/test_env.sh
. "$here/scripts/test_env.sh"
# As many jobs as processors the command may really use (scripts/cpus.sh).
jobs="$("$here/scripts/cpus.sh")"
export QT_QPA_PLATFORM=offscreen

# ---- phase times
phase_lines=()
run_start="$(date +%s)"
# took SECONDS: "3 min 07 s"
took() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
# phase_done NAME START RC [NOTE]: prints and keeps the phase's time.
phase_done() {
  local seconds=$(($(date +%s) - $2)) result=""
  [ "$3" -ne 0 ] && result=", FAILED"
  echo "== phase $1 took $(took "$seconds")${4:+ ($4)}$result"
  phase_lines+=("$(printf '%-36s %s%s' "$1" "$(took "$seconds")" "${4:+ ($4)}$result")")
}
# phase NAME COMMAND...: runs COMMAND as one phase; returns its status.
phase() {
  local name="$1" start rc=0
  shift
  start="$(date +%s)"
  echo "== phase $name"
  "$@" || rc=$?
  phase_done "$name" "$start" "$rc"
  return "$rc"
}
summary() {
  echo "== phase times"
  local line
  for line in "${phase_lines[@]}"; do
    echo "   $line"
  done
  printf '   %-36s %s\n' "whole test command" "$(took $(($(date +%s) - run_start)))"
}

# ---- working folders, removed whatever happens
work="$(mktemp -d)"
bg_pid=""
cleanup() {
  # A background build still running when the command ends (it failed or was
  # interrupted) ends with it.
  [ -n "$bg_pid" ] && kill -- "-$bg_pid" 2>/dev/null || true
  rm -rf "$work"
  [ -n "${test_tmp:-}" ] && rm -rf "$test_tmp" || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

use_memory_tmpdir

# run_desktop BUILD_DIR TIMEOUT SIZE WM (in a subshell of its own, which
# stops its X server and window manager however it ends): the X window tests
# one after the other on a display of their own with WM.
run_desktop() {
  xdir="$work/x-$(basename "$1")-$4"
  mkdir -p "$xdir"
  trap stop_x EXIT
  trap 'exit 130' INT TERM
  local start
  start="$(date +%s)"
  if ! start_x "$3" "$4"; then
    echo "The window tests on X could not run." >&2
    return 1
  fi
  local ok=0
  # No session bus for the test programs: libdbus would start one for the
  # display, and it would outlive the tests.
  DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=disabled: ctest --test-dir "$1" -L x11 --output-on-failure \
    --timeout "$2" || ok=1
  echo "== $4 took $(took $(($(date +%s) - start)))"
  return "$ok"
}

# window_tests BUILD_DIR TIMEOUT: the window tests on each desktop in turn.
window_tests() {
  local ok=0 desktop
  for desktop in "${desktops[@]}"; do
    # shellcheck disable=SC2086
    (run_desktop "$1" "$2" $desktop) || ok=1
  done
  return "$ok"
}

# headless_tests BUILD_DIR TIMEOUT: the offscreen tests, in parallel.
headless_tests() {
  ctest --test-dir "$1" -LE x11 --output-on-failure -j "$jobs" --timeout "$2"
}

sanitizer_build() {
  cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORDAVIN_SANITIZE=ON -DKORDAVIN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$here/build-sanitize" -j "$jobs"
}

status=0
phase "set-up" "$here/scripts/setup.sh"
phase "build (build/)" "$here/scripts/build.sh" || { summary; exit 1; }

# The window tests first, alone: they wait on the window manager and the X
# server, and a busy processor makes some window managers late.
phase "window tests (build/)" window_tests "$here/build" 600 || status=1

# The sanitizer build, beside the first build's headless tests, which leave
# the processor idle part of the time: in a process group of its own (so that
# it can be ended as a whole), at the lowest priority while they run, so that
# they get the processor whenever they need it; its report is kept until the
# tests are done.
echo "== phase sanitizer build (build-sanitize/), beside the tests of build/"
bg_start="$(date +%s)"
set -m
(
  renice -n 19 -p "$BASHPID" >/dev/null
  sanitizer_build
) >"$work/sanitizer-build.log" 2>&1 &
bg_pid=$!
set +m

phase "tests (build/)" headless_tests "$here/build" 600 || status=1

# The tests are done. Only a superuser may raise a priority again, so a build
# still running is stopped (ninja ends the compiles it runs and keeps what it
# finished; the interrupted ones count as not built) and goes on from there at
# the usual priority, whoever runs the command.
bg_rc=0
bg_note="beside the tests of build/"
if kill -0 "$bg_pid" 2>/dev/null; then
  kill -INT -- "-$bg_pid" 2>/dev/null || true
  wait "$bg_pid" 2>/dev/null || true
  # ninja ends when its compiles have ended; wait until none of the group is left.
  while kill -0 -- "-$bg_pid" 2>/dev/null; do
    sleep 0.2
  done
  bg_pid=""
  cat "$work/sanitizer-build.log"
  echo "== the sanitizer build goes on at the usual priority"
  sanitizer_build || bg_rc=$?
  bg_note="beside the tests of build/, then alone"
else
  wait "$bg_pid" || bg_rc=$?
  bg_pid=""
  cat "$work/sanitizer-build.log"
fi
phase_done "sanitizer build (build-sanitize/)" "$bg_start" "$bg_rc" "$bg_note"

if [ "$bg_rc" -ne 0 ]; then
  status=1
else
  # The test programs carry their sanitizer settings; these only make sure a
  # report ends the program with an error wherever it comes from.
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"
  # ctest starts the tests that took longest first; a sanitizer build that has
  # not run yet takes the times of the first build, so that no long test starts
  # last.
  costs="Testing/Temporary/CTestCostData.txt"
  if [ ! -e "$here/build-sanitize/$costs" ] && [ -e "$here/build/$costs" ]; then
    mkdir -p "$(dirname "$here/build-sanitize/$costs")"
    cp "$here/build/$costs" "$here/build-sanitize/$costs"
  fi
  phase "tests (build-sanitize/)" headless_tests "$here/build-sanitize" 900 || status=1
  phase "window tests (build-sanitize/)" window_tests "$here/build-sanitize" 900 || status=1
fi

summary
if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
