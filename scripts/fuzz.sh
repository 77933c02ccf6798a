#!/usr/bin/env bash
# The readers' libFuzzer targets (fuzz/): clang-14 with ASan and UBSan, a
# build of their own in build/fuzz.
#
#   scripts/fuzz.sh [seconds] [target...]
#       Builds every target and runs each (or the ones named) for `seconds`
#       (default 600) with FUZZ_WORKERS workers (default 2), or until each
#       worker has run FUZZ_RUNS inputs when that is set. With
#       FUZZ_KEEP_GOING=1 a crash, leak, timeout or out-of-memory is saved and
#       the run goes on (libFuzzer's fork mode), for a reader with a known
#       open fault that would otherwise stop every run early. New corpus
#       entries go to build/fuzz/corpus/<target>, crashes to
#       build/fuzz/crashes/<target>/ (each with a .txt holding its stack),
#       the workers' logs to build/fuzz/logs/<target>/.
#   scripts/fuzz.sh --corpus [target...]
#       The regression run: every target once over its committed corpus
#       fuzz/corpus/<target>; fails on any crash. scripts/test.sh runs it.
#   scripts/fuzz.sh --merge [target...]
#       Adds the entries of build/fuzz/corpus/<target> that reach code the
#       committed corpus does not to fuzz/corpus/<target>.
#   scripts/fuzz.sh --seeds
#       Writes the seed files (fuzz/make_seeds.cpp) into fuzz/corpus again.
#
# The bounds every reader keeps are flags here: no single allocation above
# FUZZ_MALLOC_MB (64: a few-kilobyte input may cost a few MB, never more),
# no input slower than FUZZ_TIMEOUT seconds (3, under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz
workers=${FUZZ_WORKERS:-2}
malloc_mb=${FUZZ_MALLOC_MB:-64}
timeout=${FUZZ_TIMEOUT:-3}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
if command -v llvm-symbolizer-14 > /dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14); fi

compiler() {  # clang-14 by its versioned name, else whatever clang is installed
  if command -v "$1-14" > /dev/null; then echo "$1-14"; elif command -v "$1" > /dev/null; then echo "$1"; else
    echo "scripts/fuzz.sh: $1 not found (install clang-14 and libclang-rt-14-dev)" >&2; exit 1; fi
}

build_targets() {
  mkdir -p "$root/build"
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_C_COMPILER="$(compiler clang)" -DCMAKE_CXX_COMPILER="$(compiler clang++)" \
    > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" > "$build.build.log" 2>&1 || { tail -40 "$build.build.log"; exit 1; }
  if grep -n 'warning:' "$build.build.log"; then echo "warnings in the fuzz build"; exit 1; fi
}

# Every folder of fuzz/corpus is a target; or the ones named.
targets() {
  if (($#)); then printf '%s\n' "$@"; else ls fuzz/corpus; fi
}

flags() {  # target
  local f=(-malloc_limit_mb="$malloc_mb" -rss_limit_mb=2048 -timeout="$timeout" -close_fd_mask=1 -print_final_stats=1)
  [[ -f fuzz/dict/$1.dict ]] && f+=(-dict="$root/fuzz/dict/$1.dict")
  [[ -n ${FUZZ_RUNS:-} && ${2:-} == fuzz ]] && f+=(-runs="$FUZZ_RUNS")
  echo "${f[@]}"
}

corpus_run() {
  local failed=0 t
  for t in $(targets "$@"); do
    local log=$build/corpus-$t.log
    # shellcheck disable=SC2046
    if "$build/fuzz_$t" $(flags "$t") -runs=0 "fuzz/corpus/$t" > "$log" 2>&1; then
      echo "$t: $(ls "fuzz/corpus/$t" | wc -l) inputs, $(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)"
    else
      echo "$t: FAILED"; tail -40 "$log"; failed=1
    fi
  done
  return $failed
}

# Re-runs each new crash once to keep its stack beside it.
keep_stacks() {  # target
  local c
  for c in "$build/crashes/$1"/*; do
    [[ -f $c && $c != *.txt && ! -f $c.txt ]] || continue
    # shellcheck disable=SC2046
    "$build/fuzz_$1" $(flags "$1") "$c" > "$c.txt" 2>&1 || true
  done
}

summary() {  # target
  local logs=("$build/logs/$1"/fuzz-*.log) execs=0 n
  [[ -f ${logs[0]} ]] || { echo "$1: no log (the target did not start)"; return 1; }
  for n in $(grep -ho 'stat::number_of_executed_units: [0-9]*' "${logs[@]}" | awk '{print $2}'); do execs=$((execs + n)); done
  # Fork mode reports its total on its status lines: "#<runs>: cov: ...".
  if [[ -f $build/logs/$1/fuzz-fork.log ]]; then
    execs=$(grep -o '^#[0-9]*: cov' "$build/logs/$1/fuzz-fork.log" | tail -1 | tr -dc '0-9')
  fi
  local cov; cov=$(grep -ho 'cov: [0-9]* ft: [0-9]*' "${logs[@]}" | sort -t' ' -k2,2n -k4,4n | tail -1)
  local crashes; crashes=$(find "$build/crashes/$1" -type f ! -name '*.txt' | wc -l)
  echo "$1: $execs executions, corpus $(ls "$build/corpus/$1" | wc -l) + $(ls "fuzz/corpus/$1" | wc -l) committed, $cov, $crashes crash file(s)"
}

fuzz_target() {  # target seconds
  local t=$1 seconds=$2
  mkdir -p "$build/corpus/$t" "$build/crashes/$t" "$build/logs/$t"
  rm -f "$build/logs/$t"/fuzz-*.log
  echo "== $t: $seconds s, $workers worker(s)"
  local mode=(-jobs="$workers" -workers="$workers")
  [[ ${FUZZ_KEEP_GOING:-} == 1 ]] && mode=(-fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  # New entries go to the first folder; the committed corpus is read only.
  # shellcheck disable=SC2046
  (cd "$build/logs/$t" && "$build/fuzz_$t" $(flags "$t" fuzz) -max_total_time="$seconds" "${mode[@]}" \
      -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" "$root/fuzz/corpus/$t" > fuzz-fork.log 2>&1) || true
  [[ ${FUZZ_KEEP_GOING:-} == 1 ]] || rm -f "$build/logs/$t/fuzz-fork.log"
  keep_stacks "$t"
  summary "$t"
}

case "${1:-}" in
  --corpus)
    shift
    build_targets
    corpus_run "$@"
    ;;
  --merge)
    shift
    build_targets
    for t in $(targets "$@"); do
      before=$(ls "fuzz/corpus/$t" | wc -l)
      # shellcheck disable=SC2046
      "$build/fuzz_$t" $(flags "$t") -merge=1 "fuzz/corpus/$t" "$build/corpus/$t" > "$build/merge-$t.log" 2>&1 ||
        { tail -20 "$build/merge-$t.log"; exit 1; }
      echo "$t: $before -> $(ls "fuzz/corpus/$t" | wc -l) committed inputs"
    done
    ;;
  --seeds)
    build_targets
    "$build/make_seeds" fuzz/corpus
    ;;
  *)
    seconds=${1:-600}
    [[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [seconds] [target...] | --corpus | --merge | --seeds" >&2; exit 2; }
    (($#)) && shift
    build_targets
    for t in $(targets "$@"); do fuzz_target "$t" "$seconds"; done
    ;;
esac
