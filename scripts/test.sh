#!/usr/bin/env bash
# Builds Kordavin with its tests and benchmarks and runs every test headless;
# then builds the tests again with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/, no benchmarks) and runs them there as well. Exits non-zero
# when anything fails to build or any test fails in either build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

status=0
ctest --test-dir "$here/build" --output-on-failure -j "$jobs" --timeout 600 || status=1

echo "== sanitizer build (build-sanitize/)"
cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORDAVIN_SANITIZE=ON -DKORDAVIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-sanitize" -j "$jobs"
# The test programs carry their sanitizer settings; these only make sure a
# report ends the program with an error wherever it comes from.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"
ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs" --timeout 900 || status=1

if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
