#!/bin/sh
# Makes a home folder holding the project's real agent transcripts, for trying the app's
# local pages by hand: a Claude Code session with its subagent in an opted-in repository
# (work/app) and a Codex session in one that is not (work/other).
# Usage: scripts/fixture-home.sh <new home folder> <velmora program>
set -eu
home=$1
velmora=$2
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$root/cli/tests/fixtures/transcripts
claude=06381696-0074-49f8-863e-6ad4fac507f9
mkdir -p "$home/work/app/.git" "$home/work/other/.git" "$home/.claude/projects/-work-app/$claude/subagents" \
  "$home/.codex/sessions/2025/09/25"
sed "s|/Users/jnarowski/Dev/sourceborn/src/agent-workflows-monorepo-v2|$home/work/app|g" \
  "$fixtures/claude-code-2.0.29-session.jsonl" > "$home/.claude/projects/-work-app/$claude.jsonl"
sed "s|/Users/jnarowski/Dev/sourceborn/src/agent-workflows-monorepo-v2|$home/work/app|g" \
  "$root/app/kit/synced_sessions/testdata/agent-862cae62.jsonl" > "$home/.claude/projects/-work-app/$claude/subagents/agent-862cae62.jsonl"
sed "s|/Users/jnarowski/Dev/spectora/src/spectora-labs-monorepo-v2|$home/work/other|g" \
  "$fixtures/codex-0.40.0-rollout.jsonl" \
  > "$home/.codex/sessions/2025/09/25/rollout-2025-09-25T15-12-14-019982b8-3422-79e0-8b3b-05abaf4f3c3e.jsonl"
HOME=$home XDG_CONFIG_HOME=$home/.config VELMORA_NO_KEYCHAIN=1 "$velmora" logs allow "$home/work/app" > /dev/null
