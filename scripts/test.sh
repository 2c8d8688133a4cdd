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

# The tests' databases live in temporary folders, and SQLite makes every commit
# durable: on a disk, waiting for those writes took most of the tests' time.
# On a memory file system (/dev/shm) the same writes do not wait. A TMPDIR set
# by the caller is kept.
test_tmp=""
# A small one (a container's 64 MB, say) could fill up while tests run in
# parallel: the disk then.
shm_free_mb="$(df -Pm /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${shm_free_mb:-0}" -ge 1024 ] &&
  test_tmp="$(mktemp -d /dev/shm/kordavin-tests.XXXXXX 2>/dev/null)"; then
  export TMPDIR="$test_tmp"
fi

# ---- the X servers of the window tests, each stopped whatever happens
xdir=""
xvfb_pid=""
wm_pid=""
display=""
# The window manager runs in a process group of its own (setsid), so that
# what it starts (mutter's session bus) goes with it.
stop_x() {
  [ -n "$wm_pid" ] && { kill -- "-$wm_pid" 2>/dev/null || kill "$wm_pid" 2>/dev/null; } || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # A window manager can hang in its own ending (fluxbox, in its signal
  # handler, once the X server is gone): what is left after five seconds is
  # killed.
  local guard=""
  if [ -n "$wm_pid$xvfb_pid" ]; then
    (
      sleep 5
      [ -n "$wm_pid" ] && kill -KILL -- "-$wm_pid" 2>/dev/null
      [ -n "$xvfb_pid" ] && kill -KILL "$xvfb_pid" 2>/dev/null
    ) &
    guard=$!
  fi
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  [ -n "$guard" ] && { kill "$guard" 2>/dev/null; wait "$guard" 2>/dev/null; } || true
  # Whatever of the window manager's group outlived the X server.
  [ -n "$wm_pid" ] && kill -KILL -- "-$wm_pid" 2>/dev/null || true
  wm_pid=""
  xvfb_pid=""
  display=""
}

# wait_for FILE PID: until FILE is there and not empty, while PID runs, 30
# seconds at the most. False when it did not come.
wait_for() {
  for _ in $(seq 1 300); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$1" ]
}

# managed_by_wm PID: until the window manager PID manages the screen of
# $display (the root names its check window, and that window names the window
# manager, as the desktop standard has it), 60 seconds at the most. False when
# it did not come.
managed_by_wm() {
  local check
  for _ in $(seq 1 600); do
    kill -0 "$1" 2>/dev/null || return 1
    check="$(DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')"
    if [ -n "$check" ] && DISPLAY="$display" xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '= "'; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# wm_ready WM PID: until the window manager WM (PID) manages the screen: the
# wm-ready file its start-up command writes, or for mutter its check window.
wm_ready() {
  if [ "$1" = mutter ]; then
    managed_by_wm "$2"
  else
    wait_for "$xdir/wm-ready" "$2"
  fi
}

# start_x SIZE WM: Xvfb takes the first free display itself (another X
# server may run on the machine) and writes its number once it accepts
# connections; the window manager (openbox, icewm with its taskbar and its
# own defaults, or fluxbox with its own defaults and a home of its own, whose
# apps file starts the command) runs a start-up command once it manages the
# screen; mutter, which has none, runs on a session bus of its own with a
# runtime folder of its own and is ready once it has put its check window on
# the root.
start_x() {
  rm -f "$xdir/display" "$xdir/wm-ready"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$xdir/display" 2>"$xdir/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for "$xdir/display" "$xvfb_pid"; then
    echo "Xvfb did not start:" >&2
    cat "$xdir/xvfb.log" >&2
    return 1
  fi
  display=":$(head -n 1 "$xdir/display")"
  local ready="echo up > $xdir/wm-ready"
  case "$2" in
    openbox)
      DISPLAY="$display" setsid openbox --startup "sh -c '$ready'" >"$xdir/wm.log" 2>&1 &
      ;;
    icewm)
      mkdir -p "$xdir/icewm"
      printf '#!/bin/sh\n%s\n' "$ready" >"$xdir/icewm/startup"
      chmod +x "$xdir/icewm/startup"
      DISPLAY="$display" ICEWM_PRIVCFG="$xdir/icewm" setsid icewm-session >"$xdir/wm.log" 2>&1 &
      ;;
    fluxbox)
      # An init of the current version, so that fluxbox does not replace it
      # with the shipped one; the rest of its files it writes itself.
      mkdir -p "$xdir/fluxbox/.fluxbox"
      printf 'session.configVersion: 13\n' >"$xdir/fluxbox/.fluxbox/init"
      printf '[startup] {sh -c "%s"}\n' "$ready" >"$xdir/fluxbox/.fluxbox/apps"
      DISPLAY="$display" HOME="$xdir/fluxbox" setsid fluxbox >"$xdir/wm.log" 2>&1 &
      ;;
    mutter)
      mkdir -p "$xdir/run"
      chmod 700 "$xdir/run"
      DISPLAY="$display" XDG_RUNTIME_DIR="$xdir/run" setsid dbus-run-session -- \
        mutter --x11 --replace --sm-disable >"$xdir/wm.log" 2>&1 &
      ;;
  esac
  wm_pid=$!
  if ! wm_ready "$2" "$wm_pid"; then
    echo "$2 did not start on $display:" >&2
    cat "$xdir/wm.log" >&2
    return 1
  fi
  echo "== window tests on X display $display ($1) with $2"
}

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
  for desktop in "1600x1000 openbox" "1366x768 icewm" "1366x768 mutter" "1920x1080 fluxbox"; do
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
