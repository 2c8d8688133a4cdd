#!/usr/bin/env bash
# Builds Kordavin with its tests and benchmarks and runs every test: headless
# (offscreen), except the window tests that need a real X server (ctest label
# x11), which run one at a time on an Xvfb display of their own with the
# openbox window manager, as on a person's desktop. Then builds the tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/,
# no benchmarks) and runs them there the same way. Exits non-zero when
# anything fails to build or any test fails in either build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

# ---- the X server of the window tests, stopped whatever happens
xdir="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
display=""
stop_x() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$xdir"
}
trap stop_x EXIT
trap 'exit 130' INT TERM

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

# Xvfb takes the first free display itself (another X server may run on the
# machine) and writes its number once it accepts connections; openbox runs
# its start-up command once it manages the screen.
start_x() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$xdir/display" 2>"$xdir/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for "$xdir/display" "$xvfb_pid"; then
    echo "Xvfb did not start:" >&2
    cat "$xdir/xvfb.log" >&2
    return 1
  fi
  display=":$(head -n 1 "$xdir/display")"
  DISPLAY="$display" openbox --startup "sh -c 'echo up > $xdir/wm-ready'" >"$xdir/openbox.log" 2>&1 &
  wm_pid=$!
  if ! wait_for "$xdir/wm-ready" "$wm_pid"; then
    echo "openbox did not start on $display:" >&2
    cat "$xdir/openbox.log" >&2
    return 1
  fi
  echo "== window tests on X display $display with openbox"
}

# run_tests BUILD_DIR TIMEOUT: the offscreen tests in parallel, then the X
# window tests one after the other.
run_tests() {
  local ok=0
  ctest --test-dir "$1" -LE x11 --output-on-failure -j "$jobs" --timeout "$2" || ok=1
  if [ -z "$display" ] && ! start_x; then
    echo "The window tests on X could not run." >&2
    return 1
  fi
  DISPLAY="$display" ctest --test-dir "$1" -L x11 --output-on-failure --timeout "$2" || ok=1
  return "$ok"
}

status=0
run_tests "$here/build" 600 || status=1

echo "== sanitizer build (build-sanitize/)"
cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORDAVIN_SANITIZE=ON -DKORDAVIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-sanitize" -j "$jobs"
# The test programs carry their sanitizer settings; these only make sure a
# report ends the program with an error wherever it comes from.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"
run_tests "$here/build-sanitize" 900 || status=1

if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
