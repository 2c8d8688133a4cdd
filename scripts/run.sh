#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) and starts it. The
# database pokalan_ml.db is created next to the program (build/app/) the
# first time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Kordavin is a desktop program and needs a desktop session (no display found)." >&2
  echo "Start it from a graphical session, or run the tests headless with ./scripts/test.sh." >&2
  exit 1
fi
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$("$here/scripts/cpus.sh")" --target kordavin
exec "$here/build/app/kordavin" "$@"
