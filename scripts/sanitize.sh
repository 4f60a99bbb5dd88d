#!/usr/bin/env bash
# Builds Plenvox with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. Any report fails the run: UBSan
# stops at its first finding, LeakSanitizer reports leaks at exit. The
# suppressions in scripts/sanitizers/ cover only what the libraries keep for
# the life of the process (fontconfig's caches that Qt's font set-up fills),
# never our code.
#   scripts/sanitize.sh            ASan + UBSan into build-asan/
#   scripts/sanitize.sh --thread   ThreadSanitizer into build-tsan/ (optional: the
#                                  suites that post no window messages are clean;
#                                  the others report the hand-over of posted events
#                                  inside Qt, which is not built for ThreadSanitizer)
#   scripts/sanitize.sh --fuzz [seconds [target ...]]
#                                  the fuzz targets of fuzz/ (libFuzzer with ASan and
#                                  UBSan, built by clang into build-fuzz/), each run for
#                                  the seconds given (60 unless told) from its seeds:
#                                  those of fuzz/CMakeLists.txt run by default, or the
#                                  targets named; installs clang and its fuzzer runtime
#                                  when missing. New inputs go to
#                                  build-fuzz/fuzz/corpus/<target>, an input that breaks
#                                  a target to build-fuzz/fuzz/crashes/, and the run fails.
#   --targets "a b"                after --thread (or first): builds only these targets
#                                  (test programs, e.g. "reports_tests reports_ui_tests"),
#                                  not the whole tree; give ctest a matching -R.
# Extra arguments go to ctest (e.g. -R Xlsx). The report suites under ThreadSanitizer:
#   scripts/sanitize.sh --thread --targets "reports_tests reports_ui_tests" -R '^(Languages/)?(Report|Progress|Xls|Docx|Word|Member|Seat|Import|Workbook|Whole)'
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=address
if [ "${1:-}" = "--thread" ]; then mode=thread; shift; fi
if [ "${1:-}" = "--fuzz" ]; then mode=fuzz; shift; fi
targets_only=()
if [ "$mode" != fuzz ] && [ "${1:-}" = "--targets" ]; then
  read -r -a targets_only <<< "${2:-}"
  shift 2
fi

jobs=$(nproc)
if [ "$jobs" -gt 4 ]; then jobs=4; fi

if [ "$mode" = fuzz ]; then
  seconds=${1:-60}
  if [ $# -gt 0 ]; then shift; fi
  targets=("$@")
  # clang and its libFuzzer runtime: the fuzz build's own, not the program's.
  missing=()
  for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
  fi
  dir=build-fuzz
  flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/sanitizers/ubsan.supp"
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DPLENVOX_BUILD_TESTS=OFF -DPLENVOX_BUILD_BENCH=OFF -DPLENVOX_BUILD_FUZZ=ON
  cmake --build "$dir" -j"$jobs" --target plenvox-fuzz
  out="$dir/fuzz"
  rm -rf "$out/seeds"
  "$out/plenvox-fuzz-seeds" "$out/seeds"
  cp tests/projection/data/*.rtf "$out/seeds/fuzz_rtf/"
  mkdir -p "$out/crashes"
  if [ ${#targets[@]} -eq 0 ]; then mapfile -t targets < <(grep . "$out/targets.txt"); fi
  for target in "${targets[@]}"; do
    echo "== $target: $seconds s"
    mkdir -p "$out/corpus/$target" "$out/seeds/$target"
    "$out/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$target-" "$out/corpus/$target" "$out/seeds/$target"
  done
  exit 0
fi

if [ "$mode" = address ]; then
  dir=build-asan
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/sanitizers/ubsan.supp"
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
else
  dir=build-tsan
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizers/tsan.supp"
fi

# The suites' discovery runs the test programs during the build, so the
# options above are set for the build as well as for ctest.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DPLENVOX_BUILD_BENCH=OFF
if [ ${#targets_only[@]} -gt 0 ]; then
  cmake --build "$dir" -j"$jobs" --target "${targets_only[@]}"
else
  cmake --build "$dir" -j"$jobs"
fi
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" "$@"
