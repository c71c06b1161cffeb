#!/usr/bin/env python3
"""Writes a deterministic corpus of Claude Code sessions and Codex rollouts for the sync benchmark.

Layout under OUT:
  work/repo-NN/                       the repositories the sessions ran in (20 of them)
  home/.claude/projects/<dashed>/     Claude Code sessions
  home/.codex/sessions/2025/MM/DD/    Codex rollouts

The record shapes follow what the agent programs write: file-history snapshots, meta lines, user
prompts, assistant text and tool_use blocks with usage, tool results; Codex session_meta,
turn_context, messages, reasoning with encrypted content, function calls with JSON arguments and
outputs, token_count events. The same seed always gives the same bytes.
"""

import argparse
import json
import os
import random
import sys
import uuid

WORDS = (
    "the a to of and in is for that it with on this be as are we can function value file test build "
    "error return type should when from not if will by use config session upload ledger note client "
    "request response server token workspace parse read write path folder repository branch commit "
    "merge review change update fix add remove refactor cache index query result list map string "
    "number object array field member line text code check run make install package module import "
    "export class struct method call handler option flag default missing invalid expected found"
).split()

CODE = [
    "fn main() {\n    let args: Vec<String> = std::env::args().collect();\n    println!(\"{:?}\", args);\n}\n",
    "def load(path):\n    with open(path) as f:\n        return json.load(f)\n",
    "const result = await fetch(`${base}/v1/pages`, { headers: { Authorization: `Bearer ${token}` } });\n",
    "for (const auto& entry : entries) {\n  if (entry.size == 0) continue;\n  total += entry.size;\n}\n",
    "SELECT id, name, created_at FROM sessions WHERE workspace_id = $1 ORDER BY created_at DESC LIMIT 50;\n",
]

TOOLS = ["Read", "Bash", "Edit", "Grep", "Glob", "Write", "TodoWrite"]


class Gen:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def uid(self):
        return str(uuid.UUID(int=self.r.getrandbits(128), version=4))

    def prose(self, words):
        out = []
        for i in range(words):
            w = self.r.choice(WORDS)
            out.append(w.capitalize() if i % 14 == 0 else w)
            if i % 14 == 13:
                out[-1] += "."
        return " ".join(out) + "."

    def text(self, size):
        parts = []
        n = 0
        while n < size:
            if self.r.random() < 0.25:
                chunk = "```\n" + self.r.choice(CODE) + "```"
            else:
                chunk = self.prose(self.r.randint(20, 80))
            parts.append(chunk)
            n += len(chunk) + 2
        return "\n\n".join(parts)

    def output(self, size):
        lines = []
        n = 0
        while n < size:
            line = f"src/{self.r.choice(WORDS)}/{self.r.choice(WORDS)}.rs:{self.r.randint(1, 900)}: {self.prose(8)}"
            lines.append(line)
            n += len(line) + 1
        return "\n".join(lines)

    def stamp(self, t):
        s = t % 60
        m = (t // 60) % 60
        h = (t // 3600) % 24
        d = 1 + (t // 86400) % 28
        return f"2025-09-{d:02d}T{h:02d}:{m:02d}:{s:02d}.{self.r.randint(0, 999):03d}Z"


def claude_session(g, f, cwd, size, t0):
    session = g.uid()
    base = {"isSidechain": False, "userType": "external", "cwd": cwd, "sessionId": session,
            "version": "2.0.29", "gitBranch": "main"}
    parent = None
    t = t0
    written = 0

    def line(obj):
        nonlocal written
        s = json.dumps(obj, separators=(",", ":")) + "\n"
        f.write(s)
        written += len(s)

    turn = 0
    while written < size:
        t += g.r.randint(2, 90)
        uid = g.uid()
        line({"type": "file-history-snapshot", "messageId": uid,
              "snapshot": {"messageId": uid, "trackedFileBackups": {}, "timestamp": g.stamp(t)},
              "isSnapshotUpdate": False})
        prompt = g.text(g.r.randint(80, 1500)) if turn else "Fix the failing " + g.prose(12)
        line(dict(base, parentUuid=parent, type="user", uuid=uid, timestamp=g.stamp(t),
                  message={"role": "user", "content": prompt}))
        parent = uid
        for _ in range(g.r.randint(1, 4)):
            t += g.r.randint(1, 30)
            msg_id = "msg_" + g.uid().replace("-", "")[:24]
            usage = {"input_tokens": g.r.randint(1, 50), "cache_creation_input_tokens": g.r.randint(0, 20000),
                     "cache_read_input_tokens": g.r.randint(0, 90000), "output_tokens": g.r.randint(1, 2000),
                     "service_tier": "standard"}
            uid = g.uid()
            line(dict(base, parentUuid=parent, type="assistant", uuid=uid, timestamp=g.stamp(t),
                      requestId="req_" + g.uid()[:20],
                      message={"model": "claude-sonnet-4-5-20250929", "id": msg_id, "type": "message",
                               "role": "assistant", "content": [{"type": "text", "text": g.text(g.r.randint(60, 1200))}],
                               "stop_reason": None, "usage": usage}))
            parent = uid
            tool = g.r.choice(TOOLS)
            call_id = "toolu_" + g.uid().replace("-", "")[:22]
            tool_input = ({"command": "cargo test -p " + g.r.choice(WORDS), "description": g.prose(5)}
                          if tool == "Bash" else {"file_path": cwd + "/src/" + g.r.choice(WORDS) + ".rs"})
            uid = g.uid()
            line(dict(base, parentUuid=parent, type="assistant", uuid=uid, timestamp=g.stamp(t),
                      message={"model": "claude-sonnet-4-5-20250929", "id": msg_id, "type": "message",
                               "role": "assistant",
                               "content": [{"type": "tool_use", "id": call_id, "name": tool, "input": tool_input}],
                               "stop_reason": "tool_use", "usage": usage}))
            parent = uid
            uid = g.uid()
            line(dict(base, parentUuid=parent, type="user", uuid=uid, timestamp=g.stamp(t),
                      toolUseResult={"stdout": "", "stderr": "", "interrupted": False},
                      message={"role": "user", "content": [{"tool_use_id": call_id, "type": "tool_result",
                                                            "content": g.output(g.r.randint(200, 6000)),
                                                            "is_error": False}]}))
            parent = uid
        turn += 1
    return written


def codex_session(g, f, cwd, size, t0):
    session = g.uid()
    t = t0
    written = 0

    def line(kind, payload):
        nonlocal written
        s = json.dumps({"timestamp": g.stamp(t), "type": kind, "payload": payload}, separators=(",", ":")) + "\n"
        f.write(s)
        written += len(s)

    line("session_meta", {"id": session, "timestamp": g.stamp(t), "cwd": cwd, "originator": "codex_cli_rs",
                          "cli_version": "0.40.0", "instructions": None,
                          "git": {"commit_hash": g.uid().replace("-", "")[:40], "branch": "main",
                                  "repository_url": "git@example.com:bench/" + os.path.basename(cwd) + ".git"}})
    totals = {"input_tokens": 0, "cached_input_tokens": 0, "output_tokens": 0, "reasoning_output_tokens": 0}
    while written < size:
        t += g.r.randint(2, 90)
        line("turn_context", {"cwd": cwd, "approval_policy": "on-request", "sandbox_policy": {"mode": "workspace-write"},
                              "model": "gpt-5-codex", "effort": "high", "summary": "auto"})
        prompt = g.text(g.r.randint(80, 1500))
        line("response_item", {"type": "message", "role": "user", "content": [{"type": "input_text", "text": prompt}]})
        line("event_msg", {"type": "user_message", "message": prompt, "kind": "plain"})
        for _ in range(g.r.randint(1, 4)):
            t += g.r.randint(1, 30)
            line("response_item", {"type": "reasoning", "summary": [{"type": "summary_text", "text": "**" + g.prose(6) + "**"}],
                                   "content": None, "encrypted_content": "gAAAA" + g.uid().replace("-", "") * 20})
            call_id = "call_" + g.uid().replace("-", "")[:24]
            args = json.dumps({"command": ["bash", "-lc", "rg " + g.r.choice(WORDS)], "workdir": ".", "timeout_ms": 120000})
            line("response_item", {"type": "function_call", "name": "shell", "arguments": args, "call_id": call_id})
            out = json.dumps({"output": g.output(g.r.randint(200, 6000)), "metadata": {"exit_code": 0, "duration_seconds": 0.1}})
            line("response_item", {"type": "function_call_output", "call_id": call_id, "output": out})
            for k in totals:
                totals[k] += g.r.randint(10, 5000)
            line("event_msg", {"type": "token_count", "info": {"total_token_usage": dict(totals, total_tokens=sum(totals.values())),
                                                                "model_context_window": 272000}})
        answer = g.text(g.r.randint(60, 1500))
        line("response_item", {"type": "message", "role": "assistant", "content": [{"type": "output_text", "text": answer}]})
        line("event_msg", {"type": "agent_message", "message": answer})
    return written


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--sessions", type=int, default=10000)
    p.add_argument("--small-kib", type=int, default=55, help="mean size of an ordinary session")
    p.add_argument("--large-mib", type=int, default=115, help="size of each of the four large sessions")
    p.add_argument("--seed", type=int, default=20251216)
    a = p.parse_args()

    marker = os.path.join(a.out, "corpus.json")
    want = {"sessions": a.sessions, "small_kib": a.small_kib, "large_mib": a.large_mib, "seed": a.seed}
    if os.path.exists(marker) and json.load(open(marker)) == want:
        return
    g = Gen(a.seed)
    home = os.path.join(a.out, "home")
    repos = [os.path.join(a.out, "work", f"repo-{i:02d}") for i in range(20)]
    for repo in repos:
        os.makedirs(repo, exist_ok=True)
    total = 0
    for n in range(a.sessions):
        codex = n % 2 == 1
        # Four sessions of 100 MB+ stand for the long-running agents real users have.
        size = a.large_mib << 20 if n < 4 else int(g.r.expovariate(1 / (a.small_kib << 10))) + 2048
        cwd = repos[n % len(repos)]
        t0 = 86400 * (n % 27) + n
        if codex:
            day = 1 + n % 28
            folder = os.path.join(home, ".codex", "sessions", "2025", "09", f"{day:02d}")
            name = f"rollout-2025-09-{day:02d}T00-00-00-{g.uid()}.jsonl"
        else:
            folder = os.path.join(home, ".claude", "projects", cwd.replace("/", "-"))
            name = g.uid() + ".jsonl"
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w") as f:
            total += (codex_session if codex else claude_session)(g, f, cwd, size, t0)
    with open(marker, "w") as f:
        json.dump(want, f)
    print(f"{a.sessions} sessions, {total / 1e6:.0f} MB", file=sys.stderr)


if __name__ == "__main__":
    main()
