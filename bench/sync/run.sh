#!/usr/bin/env bash
# Times `velmora logs sync` over a generated corpus of about 1 GB and 10,000 sessions: a cold dry
# run with one worker (pinned to one core), the same run again warm, and a warm dry run with a
# worker on every core, then on every core a real sync against a loopback stand-in of the service
# and the re-run that finds nothing changed. Prints wall time, throughput and peak resident memory
# of each, and the speed-up of the warm dry run on every core over the warm one on one core. The
# warm dry runs are repeated and their median reported.
#
#   bench/sync/run.sh [build folder (build)] [corpus folder (/tmp/velmora-sync-corpus)] [corpus options…]
#
# Corpus options go to gen_corpus.py; e.g. `--sessions 267 --small-kib 1200 --large-mib 20` gives
# about 400 MB in few, larger sessions.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-build}" && pwd)/cli/velmora
corpus=${2:-/tmp/velmora-sync-corpus}

python3 "$here/gen_corpus.py" "$corpus" "${@:3}"
bytes=$(find "$corpus/home" -name '*.jsonl' -printf '%s\n' | awk '{s += $1} END {print s}')
sessions=$(find "$corpus/home" -name '*.jsonl' | wc -l)

export HOME=$corpus/home
unset XDG_CONFIG_HOME VELMORA_DEFAULT_WORKSPACE
export VELMORA_NO_KEYCHAIN=1 VELMORA_TOKEN=bench-token
config=$HOME/.config/velmora
rm -rf "$config"
# Opt in all repositories but the last, so some sessions are read and only reported.
for repo in "$corpus"/work/repo-*; do
  [[ $repo == *repo-19 ]] || "$bin" logs allow "$repo" > /dev/null
done

rm -f "$corpus/service.url"
python3 "$here/fake_service.py" > "$corpus/service.url" &
service=$!
trap 'kill $service 2> /dev/null' EXIT
until [[ -s $corpus/service.url ]]; do sleep 0.1; done
api=$(head -1 "$corpus/service.url")

measure() {  # label, the cores to run on ("all" or a taskset list), runs, then the command's arguments
  local label=$1 cores=$2 runs=$3 out=$corpus/report.json
  shift 3
  local pin=() walls=() peak=0
  [[ $cores == all ]] || pin=(taskset -c "$cores")
  for ((run = 0; run < runs; run++)); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$corpus/time" "${pin[@]}" "$bin" --json --api-url "$api" "$@" > "$out" || true
    end=$(date +%s%N)
    walls+=($(((end - start) / 1000)))
    # A failing run makes time(1) write a status line first; the figure is the last line.
    local rss_kib
    rss_kib=$(tail -1 "$corpus/time")
    ((rss_kib > peak)) && peak=$rss_kib
  done
  # The median run: single runs of a fraction of a second vary by more than the changes measured.
  local micros
  micros=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{w[NR] = $1} END {print w[int((NR + 1) / 2)]}')
  last_secs=$(awk -v m="$micros" 'BEGIN {printf "%.4f", m / 1e6}')
  awk -v l="$label" -v s="$last_secs" -v b="$bytes" -v r="$peak" -v n="$sessions" -v k="$runs" \
    'BEGIN {printf "%-26s %7.3f s  %7.1f MB/s  peak RSS %6.1f MB  (%d files, %.0f MB; median of %d)\n", l, s, b / 1e6 / s, r / 1024, n, b / 1e6, k}'
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print("  " + ", ".join(f"{k} {r[k]}" for k in ("scanned","uploaded","unchanged","skipped","redacted")))' "$out"
}

cores=$(nproc)
measure "cold dry run, 1 worker" 0 1 logs sync --dry-run
measure "warm dry run, 1 worker" 0 5 logs sync --dry-run
one=$last_secs
measure "warm dry run, $cores workers" all 15 logs sync --dry-run
awk -v a="$one" -v b="$last_secs" -v n="$cores" 'BEGIN {printf "  %d workers: %.2fx the speed of one\n", n, a / b}'
measure "sync (loopback)" all 1 logs sync
measure "no-change re-run" all 1 logs sync
