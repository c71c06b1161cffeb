#!/usr/bin/env bash
# Requests per second of `velmora view` serving a 100 KB script over 32 concurrent
# connections, and the size of the binary that carries the web file table.
#   bench/view/run.sh [path/to/velmora] [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/cli/velmora}"
seconds="${2:-10}"
script="assets/vendor/tesseract-7.0.0/worker.min.js"

work="$(mktemp -d)"
viewer=""
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null && wait "$viewer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -std=c++2b -pthread "$root/bench/view/load.cpp" -o "$work/load"

# The forwarder is not exercised: an address where nothing listens is enough.
VELMORA_TOKEN=bench VELMORA_NO_KEYCHAIN=1 "$bin" --api-url http://127.0.0.1:9 --json view --no-open \
  >"$work/start" 2>"$work/errors" &
viewer=$!
for _ in $(seq 100); do [ -s "$work/start" ] && break; sleep 0.05; done
url="$(sed -n 's/.*"url":"\([^"]*\)".*/\1/p' "$work/start")"
[ -n "$url" ] || { echo "the viewer did not start: $(cat "$work/errors")" >&2; exit 1; }
port="$(echo "$url" | sed -n 's|http://127.0.0.1:\([0-9]*\)/.*|\1|p')"
path="${url#http://127.0.0.1:$port}"

size="$(curl -s -o /dev/null -w '%{size_download}' "$url$script" 2>/dev/null || echo '?')"
echo "file: $script ($size bytes)"
"$work/load" "$port" "$path$script" 32 "$seconds"

strip -o "$work/velmora.stripped" "$bin"
echo "binary: $(stat -c %s "$bin") bytes as built, $(stat -c %s "$work/velmora.stripped") bytes stripped"
echo "web file table: $(size -A "$bin" | awk '$1 == ".rodata" || $1 ~ /velmora_web/ {print $1 " " $2 " bytes"}' | tr '\n' ' ')"
