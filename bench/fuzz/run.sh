#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS with AddressSanitizer and UndefinedBehaviorSanitizer,
# seeded from the test fixtures; crashing inputs land in the corpus folder's crashes/.
#
#   bench/fuzz/run.sh SECONDS [TARGET…]        (every target in fuzz/ when none is named)
#
# Needs Debian's clang-16 and libclang-rt-16-dev (installed here when missing); builds into
# build-fuzz/ with -DVELMORA_FUZZ=ON. Environment: FUZZ_WORK (corpora, logs; default
# /tmp/velmora-fuzz), FUZZ_JOBS (targets at once, default 2), FUZZ_NICE (default 19).
set -euo pipefail

seconds=${1:?usage: bench/fuzz/run.sh SECONDS [TARGET…]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${FUZZ_WORK:-/tmp/velmora-fuzz}
jobs=${FUZZ_JOBS:-2}
niceness=${FUZZ_NICE:-19}
build=$root/build-fuzz

if ! command -v clang++-16 > /dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-16-dev 2> /dev/null | grep -q 'ok installed'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev > /dev/null
fi

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON > /dev/null
nice -n "$niceness" cmake --build "$build" --target fuzz_targets > /dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

# Seeds: whole fixture files, each of their lines on its own, the small seeds in fuzz/seeds/
# for inputs the fixtures lack, and earlier regression inputs.
seed() {  # target, corpus folder
  local target=$1 corpus=$2 fixtures=$root/cli/tests/fixtures
  local name=${target%_fuzz}
  local -a files=()
  case $name in
    claude_transcript | colony_transcript) files=("$fixtures"/transcripts/claude-*.jsonl) ;;
    codex_transcript) files=("$fixtures"/transcripts/codex-*.jsonl) ;;
    redact) files=("$fixtures"/transcripts/*.jsonl "$fixtures"/sync/*) ;;
  esac
  for f in "${files[@]}" "$root"/fuzz/seeds/"$name"/* "$fixtures"/fuzz/"$name"/*; do
    [ -f "$f" ] || continue
    cp "$f" "$corpus/"
    case $f in
      *.jsonl) split -l 1 -a 4 "$f" "$corpus/$(basename "$f" .jsonl)-line-" ;;
    esac
  done
}

run_one() {  # target
  local target=$1 dir=$work/$1
  mkdir -p "$dir/corpus" "$dir/crashes"
  seed "$target" "$dir/corpus"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    nice -n "$niceness" "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/crashes/" "$dir/corpus" \
      > "$dir/log" 2>&1 || true
  local execs crashes
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo '?')
  crashes=$(find "$dir/crashes" -type f | wc -l)
  printf '%-24s %8s s  %12s executions  %3d findings  (%s)\n' "$target" "$seconds" "$execs" "$crashes" "$dir"
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
