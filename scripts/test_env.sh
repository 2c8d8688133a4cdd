# Sourced by scripts/test.sh and scripts/flaky.sh: what both need to run the
# tests as the test command does. The caller sets `set -euo pipefail` and
# gives `xdir` a folder of its own before start_x.

# The four desktops of the window tests: screen size and window manager.
desktops=("1600x1000 openbox" "1366x768 icewm" "1366x768 mutter" "1920x1080 fluxbox")

# use_memory_tmpdir: the tests' databases live in temporary folders, and
# SQLite makes every commit durable: on a disk, waiting for those writes took
# most of the tests' time. On a memory file system (/dev/shm) the same writes
# do not wait. A TMPDIR set by the caller is kept. Sets test_tmp to the
# folder made (the caller removes it), or to "".
use_memory_tmpdir() {
  test_tmp=""
  # A small one (a container's 64 MB, say) could fill up while tests run in
  # parallel: the disk then.
  local shm_free_mb
  shm_free_mb="$(df -Pm /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
  if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${shm_free_mb:-0}" -ge 1024 ] &&
    test_tmp="$(mktemp -d /dev/shm/kordavin-tests.XXXXXX 2>/dev/null)"; then
    export TMPDIR="$test_tmp"
  fi
}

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

# free_displays: the display numbers start_x tries, in turn: of those that
# KORDAVIN_X_DISPLAYS names ("61-64" or "61 62"), else of 0 and up, the first
# five that no lock file and no socket of another X server claims. Such a
# file of another user, or one left behind, keeps an X server of this user
# from listening there, or from being the one that clients reach.
free_displays() {
  local n found=0 part candidates=()
  if [ -n "${KORDAVIN_X_DISPLAYS:-}" ]; then
    for part in ${KORDAVIN_X_DISPLAYS//,/ }; do
      if [[ "$part" == *-* ]]; then candidates+=($(seq "${part%-*}" "${part#*-}")); else candidates+=("$part"); fi
    done
  else
    candidates=($(seq 0 999))
  fi
  for n in "${candidates[@]}"; do
    [ "$found" -lt 5 ] || break
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    echo "$n"
    found=$((found + 1))
  done
}

# accepts_clients: until the X server of $display takes a client's
# connection, while it runs, 30 seconds at the most.
accepts_clients() {
  for _ in $(seq 1 300); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# start_x SIZE WM: an X server and its window manager on the first display
# number where both come up (see free_displays; another X server may run on
# the machine, of this user or another, or may start at the same moment:
# Xvfb takes a display's lock file, and one that is taken fails). Xvfb writes
# the number once it listens; the window manager starts once the server
# takes a client's connection. Where the server or the window manager fails
# on a display, both are stopped and the next number is tried. The window
# manager (openbox, icewm with its taskbar and its own defaults, or fluxbox
# with its own defaults and a home of its own, whose apps file starts the
# command) runs a start-up command once it manages the screen; mutter, which
# has none, runs on a session bus of its own with a runtime folder of its own
# and is ready once it has put its check window on the root.
start_x() {
  local n tried=()
  for n in $(free_displays); do
    if start_x_on "$1" "$2" "$n"; then
      echo "== window tests on X display $display ($1) with $2"
      return 0
    fi
    tried+=(":$n")
    stop_x
  done
  if [ ${#tried[@]} -eq 0 ]; then
    echo "No X display with $2 could be started: no display number is free${KORDAVIN_X_DISPLAYS:+ of $KORDAVIN_X_DISPLAYS}" >&2
  else
    echo "No X display with $2 could be started (tried ${tried[*]}); on ${tried[-1]}:" >&2
    cat "$xdir/xvfb.log" "$xdir/wm.log" >&2 2>/dev/null || true
  fi
  return 1
}

# start_x_on SIZE WM NUMBER: start_x on display NUMBER; false when the
# server or the window manager fails there (what they said is in
# $xdir/xvfb.log and $xdir/wm.log).
start_x_on() {
  rm -f "$xdir/display" "$xdir/wm-ready" "$xdir/wm.log"
  Xvfb ":$3" -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$xdir/display" 2>"$xdir/xvfb.log" &
  xvfb_pid=$!
  display=":$3"
  wait_for "$xdir/display" "$xvfb_pid" && accepts_clients || return 1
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
  wm_ready "$2" "$wm_pid"
}
