#!/usr/bin/env bash
# Builds Kordavin and starts it. The database pokalan_ml.db is created next
# to the program (build/app/) the first time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh"
exec "$here/build/app/kordavin" "$@"
