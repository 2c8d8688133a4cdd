#!/usr/bin/env bash
# Tests start_x of scripts/test_env.sh, which starts the window tests' X
# servers with their window manager: on display numbers of the test's own
# (KORDAVIN_X_DISPLAYS), it passes by a display that another program holds
# and one where the window manager fails, two desktops started at once get a
# display each, and where no display works it says so and fails.
# Usage: test_start_x.sh PATH_TO_TEST_ENV_SH
# Skipped (exit 77) where Xvfb or openbox is not installed.
set -uo pipefail
test_env="$1"
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xprop >/dev/null ||
  { echo "Xvfb, openbox or xprop is not installed: skipped"; exit 77; }
work="$(mktemp -d)"
holders=()
cleanup() {
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

# Display numbers of this test: four that no lock file or socket claims,
# from a place that this process's number picks, so that two runs at once
# seldom meet (where they do, Xvfb's lock keeps them apart).
numbers=()
for ((n = 200 + $$ % 700; ${#numbers[@]} < 4 && n < 1000; n++)); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || numbers+=("$n")
done
[ ${#numbers[@]} -eq 4 ] || { echo "FAILED: no four free display numbers"; exit 1; }

# hold N: another program holds display N's lock file (a live process that
# is no X server), as an X server of another user does.
hold() {
  sleep 600 &
  holders+=($!)
  printf '%10d\n' "$!" >"/tmp/.X$1-lock"
}
release() {
  rm -f "/tmp/.X$1-lock"
  kill "${holders[-1]}"
  unset 'holders[-1]'
}

# desktop NAME WM DISPLAYS [PATH]: start_x with WM on DISPLAYS in a shell of
# its own, which stops it again; writes the display it took and whether the
# window manager manages it to $work/NAME.out, what it said to $work/NAME.err.
desktop() {
  local name="$1" wm="$2" displays="$3" path="${4:-$PATH}"
  mkdir -p "$work/$name"
  PATH="$path" KORDAVIN_X_DISPLAYS="$displays" bash -c '
    set -euo pipefail
    . "$1"
    xdir="$2"
    trap stop_x EXIT
    start_x 800x600 "$3" >/dev/null
    managed=no
    check="$(DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK | sed -n "s/.*window id # //p")"
    [ -n "$check" ] && managed=yes
    echo "$display $managed"
  ' _ "$test_env" "$work/$name" "$wm" >"$work/$name.out" 2>"$work/$name.err"
}

# expect NAME WANTED GOT
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAILED $1: got '$3', expected '$2'"
    sed 's/^/   /' "$work/$1.err" 2>/dev/null
    failed=1
  else
    echo "ok $1: $3"
  fi
}

a="${numbers[0]}" b="${numbers[1]}" c="${numbers[2]}" d="${numbers[3]}"

# A display whose lock another program holds is passed by: the next one.
hold "$a"
desktop passes_a_held_display openbox "$a $b"
expect passes_a_held_display ":$b yes" "$(cat "$work/passes_a_held_display.out")"
release "$a"

# A window manager that fails on a display: both go, the next display serves.
# (openbox, as the PATH of the test has it, fails on the displays of
# $work/fail-on.)
mkdir -p "$work/bin"
printf '#!/bin/sh\ngrep -qx "$DISPLAY" %s && { echo "Unable to open display $DISPLAY" >&2; exit 1; }\nexec %s "$@"\n' \
  "$work/fail-on" "$(command -v openbox)" >"$work/bin/openbox"
chmod +x "$work/bin/openbox"
echo ":$a" >"$work/fail-on"
desktop passes_a_failed_manager openbox "$a $b" "$work/bin:$PATH"
expect passes_a_failed_manager ":$b yes" "$(cat "$work/passes_a_failed_manager.out")"

# Two desktops started at once take a display each, both managed.
desktop at_once_1 openbox "$a $b $c $d" &
first=$!
desktop at_once_2 openbox "$a $b $c $d" &
wait "$first" "$!"
one="$(cat "$work/at_once_1.out")" two="$(cat "$work/at_once_2.out")"
expect at_once_1 yes "${one#* }"
expect at_once_2 yes "${two#* }"
[ -n "${one% *}" ] && [ "${one% *}" != "${two% *}" ] || { echo "FAILED at_once: both on '${one% *}'"; failed=1; }

# No display works: start_x fails, names the displays it tried and shows
# what failed on the last one; with none free, it says so.
printf ':%s\n' "$a" "$b" >"$work/fail-on"
desktop none_works openbox "$a $b" "$work/bin:$PATH"
expect none_works_status 1 "$?"
expect none_works_message "No X display with openbox could be started (tried :$a :$b); on :$b:" \
  "$(head -n 1 "$work/none_works.err")"
grep -q "Unable to open display :$b" "$work/none_works.err" || { echo "FAILED none_works_log"; failed=1; }
hold "$a"
desktop none_free openbox "$a"
expect none_free_status 1 "$?"
expect none_free_message "No X display with openbox could be started: no display number is free of $a" \
  "$(head -n 1 "$work/none_free.err")"
release "$a"

exit "$failed"
