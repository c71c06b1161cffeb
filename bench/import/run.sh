#!/usr/bin/env bash
# Times the preview of `velmora import` on generated input: a chat export of about 200 MiB (bare
# and zipped) and a Markdown folder of 20,000 files. Each run builds the whole plan (read, parse,
# render, redact), prints the preview and is then declined, so nothing is uploaded. Prints wall
# time and peak resident memory, and files per second for the folder.
#
#   bench/import/run.sh [build folder (build)] [corpus folder (/tmp/velmora-import-corpus)] [export MiB (200)]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-build}" && pwd)/cli/velmora
corpus=${2:-/tmp/velmora-import-corpus}
mib=${3:-200}

[[ -s $corpus/export.zip ]] || python3 "$here/gen_export.py" "$corpus" "$mib"
if [[ ! -d $corpus/notes ]]; then
  python3 - "$corpus/notes" <<'PY'
import os, random, sys
root = sys.argv[1]
r = random.Random(11)
words = "note idea plan meeting draft review summary list todo link page week project".split()
for i in range(20_000):
    folder = os.path.join(root, f"area-{i % 40:02d}", f"topic-{i % 400:03d}")
    os.makedirs(folder, exist_ok=True)
    ext = ("md", "md", "md", "txt", "markdown")[i % 5]
    body = f"# Note {i}\n\n" + " ".join(r.choice(words) for _ in range(r.randint(50, 600))) + "\n"
    with open(os.path.join(folder, f"note-{i:05d}.{ext}"), "w") as f:
        f.write(body)
PY
fi

export HOME=$corpus/home VELMORA_NO_KEYCHAIN=1
mkdir -p "$HOME"

measure() {  # label, file count (0 for none), then the command's arguments
  local label=$1 files=$2
  shift 2
  # Declined at the prompt: the run ends with status 1 after the preview.
  /usr/bin/time -f '%e %M' -o "$corpus/time" "$bin" "$@" < /dev/null > /dev/null 2> "$corpus/preview" || true
  read -r secs rss_kib < <(tail -1 "$corpus/time")
  awk -v l="$label" -v s="$secs" -v r="$rss_kib" -v n="$files" 'BEGIN {
    printf "%-24s %7.2f s  peak RSS %7.1f MiB", l, s, r / 1024
    if (n > 0) printf "  %8.0f files/s", n / s
    printf "\n" }'
  sed -n 2p "$corpus/preview"
}

bytes=$(stat -c %s "$corpus/conversations.json")
echo "export: $((bytes >> 20)) MiB bare, $(($(stat -c %s "$corpus/export.zip") >> 20)) MiB zipped"
measure "chatgpt, bare json" 0 import chatgpt "$corpus/conversations.json"
measure "chatgpt, zip" 0 import chatgpt "$corpus/export.zip"
measure "markdown, 20000 files" 20000 import markdown "$corpus/notes"
