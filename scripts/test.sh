#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once under
# AddressSanitizer + UndefinedBehaviorSanitizer; then the fuzz targets over
# their committed corpora. GL tests need an X display:
# they run under xvfb-run (Mesa's software renderer) and fail without one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
# Mesa's software renderer draws on the calling thread: no worker threads to
# race LeakSanitizer's exit-time scan, and the same pixels every run.
export LP_NUM_THREADS=0

# The virtual display for the GL and editor tests. -noreset: by default the X
# server resets whenever its last client leaves, and a test process that
# connects during that reset is refused; with tests starting and ending all
# the time that happens now and then.
xvfb() { xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"; }

# Each stage's heading; the one before it ends with its time (a clean run
# should stay under 20 minutes on two cores).
stage_start=$SECONDS
stage() {
  [[ -n ${stage_name:-} ]] && echo "-- $stage_name: $((SECONDS - stage_start)) s"
  stage_name=$*; stage_start=$SECONDS
  echo; echo "== $*"
}

run_suite() {  # build-dir, extra cmake args...
  local dir=$1; shift
  stage "configure $dir"
  # LLD links the test programs in half the time GNU ld takes.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld "$@" > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  stage "build $dir"
  cmake --build "$dir" -j "$jobs"
  stage "test $dir"
  (cd "$dir" && xvfb ctest -j "$jobs" --output-on-failure --timeout 600)
}

mkdir -p build
# The editor program is part of every check: a missing Qt 6 fails the build.
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXTREL_REQUIRE_QT=ON

# A user's program: it takes the engine in by add_subdirectory, includes only
# engine/api/voxtrel.h, checks a scene, a pick and a collision step, then runs
# README's frame loop on a virtual display until Esc.
stage "add_subdirectory consumer"
# Its CMake file holds README's lines (with its own paths and names) and sets
# no language standard: the engine's target must bring the one it needs.
readme_cmake() { awk '/^```cmake$/ { on = 1; next } /^```$/ { on = 0 } on' README.md; }
[[ -n $(readme_cmake) ]] || { echo "README shows no CMake lines"; exit 1; }
while IFS= read -r line; do
  line=${line//path\/to\/voxtrel/\$\{VOXTREL_DIR\}}
  line=${line//your_game/consumer}
  grep -qxF -- "$line" scripts/consumer/CMakeLists.txt || { echo "the consumer lacks README's line: $line"; exit 1; }
done < <(readme_cmake)
if grep -nE 'CXX_STANDARD|cxx_std_|-std=' scripts/consumer/CMakeLists.txt; then
  echo "the consumer sets a language standard of its own"; exit 1
fi
cmake -S scripts/consumer -B build/consumer -G Ninja -DVOXTREL_DIR="$root" > build/consumer.log 2>&1 || { cat build/consumer.log; exit 1; }
cmake --build build/consumer -j "$jobs" > build/consumer-build.log 2>&1 || { tail -40 build/consumer-build.log; exit 1; }
if grep -n 'warning:' build/consumer-build.log; then echo "warnings in the consumer build"; exit 1; fi
build/consumer/consumer
xvfb bash scripts/consumer/run-window.sh build/consumer/consumer
# The overlay loop with F1 pressed twice: the entity counts, then the cube's pages.
xvfb bash scripts/consumer/run-window.sh build/consumer/consumer --overlay F1 F1
function_body() { awk "/^int $1\\(\\) \\{\$/,/^\\}\$/" "$2"; }
for loop in RunFrameLoop RunOverlayLoop; do
  [[ -n $(function_body $loop README.md) ]] || { echo "README shows no $loop"; exit 1; }
  diff <(function_body $loop scripts/consumer/main.cpp) <(function_body $loop README.md) > /dev/null ||
    { echo "README's $loop differs from the one in scripts/consumer/main.cpp"; exit 1; }
done
echo "README's frame loops are the ones the consumer runs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVOXTREL_SANITIZE=ON -DVOXTREL_BUILD_BENCH=OFF -DVOXTREL_REQUIRE_QT=ON

# Every reader's fuzz target once over its committed corpus (clang, libFuzzer,
# the same sanitizers), so a crash fixed once stays fixed.
stage "fuzz corpus run"
FUZZ_BUILD_JOBS=$jobs bash scripts/fuzz.sh --corpus

stage "all tests passed"
echo "in $SECONDS s"
