#!/usr/bin/env bash
# Looks for tests that pass or fail by chance: runs a test program, or every
# test program of a build folder, RUNS times, each run a process of its own,
# its tests in a shuffled order with a fresh seed each run, pinned to one
# processor while the other processors are kept busy. A window test program
# (ctest label x11) runs on the desktops the test command starts (Xvfb with
# openbox, icewm, mutter or fluxbox), RUNS times on each.
# Prints each failed run with the command that repeats it, and a table per
# program at the end. Exits non-zero when a run failed.
#
#   scripts/flaky.sh [options] PROGRAM|BUILD_DIR [RUNS]
#
#   PROGRAM       a test program, e.g. build/tests/foundation/test_foundation
#   BUILD_DIR     every test program below BUILD_DIR/tests, e.g. build
#   RUNS          runs of each program (on each desktop), default 20
#   --cores LIST  the processors the runs are spread over, one run at a time
#                 on each (default: the last one this command may use); e.g.
#                 --cores 5,6,7 makes three runs at once
#   --load LIST   the processors kept busy meanwhile (default: every other
#                 one this command may use); --load none keeps none busy
#   --desktops L  window tests only on these, e.g. --desktops openbox,fluxbox
#                 (default: all four)
#   --headless    only the programs that run headless
#   --windows     only the window test programs
#   --filter F    only these tests (GoogleTest's --gtest_filter)
#   --timeout S   a run that takes longer fails (default 3600 seconds)
#   --logs DIR    keep every run's output in DIR (default: a temporary folder,
#                 kept only when a run failed)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/test_env.sh
. "$here/scripts/test_env.sh"

usage() {
  sed -n '/^#   scripts\/flaky.sh/,/^set -euo/{/^set/d;s/^# \{0,1\}//;p}' "$0" >&2
  exit 2
}

# cpu_list LIST: "0-2,5" as "0 1 2 5".
cpu_list() {
  local part out=()
  for part in ${1//,/ }; do
    if [[ "$part" == *-* ]]; then
      out+=($(seq "${part%-*}" "${part#*-}"))
    else
      out+=("$part")
    fi
  done
  echo "${out[*]}"
}

runs=20
cores=""
load=""
wanted_desktops=""
kinds=all
filter=""
timeout_s=3600
logs=""
target=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$(cpu_list "${2:?}")"; shift 2 ;;
    --load) load="${2:?}"; shift 2 ;;
    --desktops) wanted_desktops="${2:?}"; shift 2 ;;
    --headless) kinds=headless; shift ;;
    --windows) kinds=windows; shift ;;
    --filter) filter="${2:?}"; shift 2 ;;
    --timeout) timeout_s="${2:?}"; shift 2 ;;
    --logs) logs="${2:?}"; shift 2 ;;
    -h | --help) usage ;;
    -*) echo "Unknown option $1" >&2; usage ;;
    *)
      if [ -z "$target" ]; then
        target="$1"
      elif [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
        runs="$1"
      else
        usage
      fi
      shift
      ;;
  esac
done
[ -n "$target" ] || usage

# ---- the programs
programs=()
if [ -d "$target" ]; then
  [ -d "$target/tests" ] || { echo "$target has no tests folder: not a build folder" >&2; exit 2; }
  while IFS= read -r p; do programs+=("$p"); done < <(find "$target/tests" -type f -executable -name 'test_*' ! -name '*.*' | sort)
  [ ${#programs[@]} -gt 0 ] || { echo "No test programs below $target/tests: build it first" >&2; exit 2; }
elif [ -x "$target" ]; then
  programs=("$target")
else
  echo "$target is neither a test program nor a build folder" >&2
  exit 2
fi

# ---- the processors: the test programs' and the load's
allowed=($(cpu_list "$(taskset -cp $$ | sed 's/.*: //')"))
[ -n "$cores" ] || cores="${allowed[-1]}"
read -r -a cores <<<"$cores"
load_cores=()
if [ -z "$load" ]; then
  for c in "${allowed[@]}"; do
    [[ " ${cores[*]} " == *" $c "* ]] || load_cores+=("$c")
  done
elif [ "$load" != none ]; then
  read -r -a load_cores <<<"$(cpu_list "$load")"
fi

# ---- the work: an item is one run of a headless program, or every run of a
# window test program on one desktop (which starts once for them), the
# window tests first
# is_window_program PROGRAM: its ctest file says it needs a real X server.
is_window_program() {
  grep -qs 'LABELS.*x11' "${1}_tests.cmake"
}
items=()
headless=()
for p in "${programs[@]}"; do
  p="$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"
  if is_window_program "$p"; then
    [ "$kinds" != headless ] || continue
    for d in "${desktops[@]}"; do
      wm="${d#* }"
      if [ -z "$wanted_desktops" ] || [[ ",$wanted_desktops," == *",$wm,"* ]]; then
        items+=("$p|$d|1|$runs")
      fi
    done
  elif [ "$kinds" != windows ]; then
    headless+=("$p")
  fi
done
# The runs of the headless programs in turn, so that each program's runs
# spread over the processors.
for run in $(seq 1 "$runs"); do
  for p in "${headless[@]}"; do
    items+=("$p||$run|$run")
  done
done
[ ${#items[@]} -gt 0 ] || { echo "Nothing to run" >&2; exit 2; }

# ---- working folders and the load, ended whatever happens
keep_logs=1
if [ -z "$logs" ]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/kordavin-flaky.XXXXXX")"
  keep_logs=0
fi
mkdir -p "$logs"
: >"$logs/results"
load_pids=()
worker_pids=()
cleanup() {
  local pid
  for pid in "${worker_pids[@]}" "${load_pids[@]}"; do
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "${test_tmp:-}" ] && rm -rf "$test_tmp" || true
  if [ "$keep_logs" -eq 0 ] && ! grep -qs '|FAILED|' "$logs/results"; then
    rm -rf "$logs"
  else
    echo "The runs' output: $logs"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
use_memory_tmpdir

# A busy loop on each load processor, as a parallel build would keep it
# busy. It ends by itself once this command is gone, however that ended.
for c in "${load_cores[@]}"; do
  taskset -c "$c" bash -c 'while kill -0 "$1" 2>/dev/null; do for ((i = 0; i < 100000; i++)); do :; done; done' \
    _ $$ &
  load_pids+=($!)
done

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"

# build_of PROGRAM: the build folder's name (build, build-sanitize, ...).
build_of() {
  basename "${1%%/tests/*}"
}

# run_item CORE PROGRAM DESKTOP FIRST LAST: the runs FIRST to LAST of
# PROGRAM pinned to CORE, on a desktop of its own when DESKTOP (SIZE WM) is
# given. Writes one line per run to the results: program, build, desktop,
# run, seed, status, failed tests.
run_item() {
  local core="$1" program="$2" desktop="$3" first="$4" last="$5" name build wm="-" env=(QT_QPA_PLATFORM=offscreen) run seed rc log failed
  name="$(basename "$program")"
  build="$(build_of "$program")"
  if [ -n "$desktop" ]; then
    wm="${desktop#* }"
    xdir="$logs/x-$build-$name-$wm"
    mkdir -p "$xdir"
    trap stop_x EXIT
    trap 'exit 130' INT TERM
    # shellcheck disable=SC2086
    start_x $desktop >/dev/null || { echo "== $name ($build) on $wm: the desktop did not start" >&2; return 1; }
    # No session bus for the test program: libdbus would start one for the
    # display, and it would outlive the tests.
    env=(QT_QPA_PLATFORM=xcb DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=disabled:)
  fi
  local args=(--gtest_shuffle)
  [ -n "$filter" ] && args+=("--gtest_filter=$filter")
  for run in $(seq "$first" "$last"); do
    seed=$(($(od -An -N4 -tu4 /dev/urandom) % 99999 + 1))
    log="$logs/$build-$name-$wm-$run.log"
    rc=0
    # In the program's build folder, as ctest runs it. timeout stays in the
    # worker's process group (--foreground), so that ending the command
    # ends the run too.
    (cd "$(dirname "$program")" &&
      env "${env[@]}" timeout --foreground -k 10 "$timeout_s" taskset -c "$core" \
        "$program" "${args[@]}" "--gtest_random_seed=$seed") >"$log" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "$name|$build|$wm|$run|$seed|ok|" >>"$logs/results"
      [ "$keep_logs" -eq 1 ] || rm -f "$log"
    else
      failed="$(sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\).*/\1/p' "$log" | sort -u | tr '\n' ' ')"
      [ "$rc" -eq 124 ] && failed+="(timed out after $timeout_s s) "
      [ -n "$failed" ] || failed="(exit status $rc) "
      echo "$name|$build|$wm|$run|$seed|FAILED|$failed" >>"$logs/results"
      echo "== FAILED $name ($build${desktop:+, $wm}) run $run, seed $seed: $failed" >&2
      echo "   again: cd $(dirname "$program") && ${env[*]/DISPLAY=*/DISPLAY=<a display under $wm>} taskset -c $core $program ${args[*]} --gtest_random_seed=$seed" >&2
      echo "   output: $log" >&2
    fi
  done
}

# ---- the workers: one per test processor, each takes the next item not
# taken yet
echo 0 >"$logs/next"
# next_item: the number of the next item, counted on under a lock.
next_item() {
  flock "$logs/next" bash -c 'n="$(cat "$1")"; echo $((n + 1)) >"$1"; echo "$n"' _ "$logs/next"
}
echo "== $((${#headless[@]} * runs)) headless runs and $((${#items[@]} - ${#headless[@]} * runs)) desktops of $runs window test runs, on processors ${cores[*]}, load on ${load_cores[*]:-none}"
start="$(date +%s)"
set -m
for w in "${!cores[@]}"; do
  (
    trap - EXIT
    set +m
    while i="$(next_item)" && [ "$i" -lt ${#items[@]} ]; do
      # Each item in a subshell of its own, which stops its desktop.
      IFS='|' read -r program desktop first last <<<"${items[$i]}"
      (run_item "${cores[$w]}" "$program" "$desktop" "$first" "$last") || true
    done
  ) &
  worker_pids+=($!)
done
set +m
for pid in "${worker_pids[@]}"; do
  wait "$pid" || true
done
worker_pids=()

# ---- the table
status=0
echo "== $(($(date +%s) - start)) s"
printf '%-22s %-16s %-8s %5s %8s  %s\n' program build desktop runs failures "seeds of the failures: tests"
while IFS='|' read -r name build wm; do
  total="$(awk -F'|' -v n="$name" -v b="$build" -v w="$wm" '$1 == n && $2 == b && $3 == w' "$logs/results" | wc -l)"
  bad="$(awk -F'|' -v n="$name" -v b="$build" -v w="$wm" '$1 == n && $2 == b && $3 == w && $6 == "FAILED" { printf "%s: %s; ", $5, $7 }' "$logs/results")"
  count="$(awk -F'|' -v n="$name" -v b="$build" -v w="$wm" '$1 == n && $2 == b && $3 == w && $6 == "FAILED"' "$logs/results" | wc -l)"
  [ "$count" -eq 0 ] || status=1
  printf '%-22s %-16s %-8s %5s %8s  %s\n' "$name" "$build" "$wm" "$total" "$count" "$bad"
done < <(cut -d'|' -f1-3 "$logs/results" | sort -u)
for item in "${items[@]}"; do
  # A run that left no line (its desktop did not start) fails too.
  IFS='|' read -r p d first last <<<"$item"
  wm="${d#* }"
  for run in $(seq "$first" "$last"); do
    grep -q "^$(basename "$p")|$(build_of "$p")|${wm:--}|$run|" "$logs/results" || {
      echo "$(basename "$p") ($(build_of "$p")${d:+, $wm}) run $run did not run" >&2
      status=1
    }
  done
done
exit "$status"
