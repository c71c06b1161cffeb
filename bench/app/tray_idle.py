#!/usr/bin/env python3
"""CPU and memory of VelmoraBar idling in the tray with live sync on.

Runs under its own X server and session bus with our fake tray host (it re-runs itself
through xvfb-run and dbus-run-session when it has neither). The home folder holds agent
transcript folders with a few old sessions, so the watcher has real folders to watch; the
server is a closed local port and the schedule is off, so nothing is due. Once the tray item
has registered and start-up has settled, the program is left alone for the given time; the
CPU it used meanwhile (user + system, its own and its finished children's) and its resident
memory at the end are reported.

    bench/app/tray_idle.py [--seconds N] [build folder]     (N: 300 unless given)
"""
import argparse
import json
import os
import subprocess
import tempfile
import time

from desktop_session import TrayHost, app_environment, rerun_inside_desktop
from process_cpu import cpu_seconds
from process_memory import resident_mib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CPU_BUDGET_S = 0.3  # over 300 seconds
RSS_BUDGET_MIB = 80
BUDGET_WINDOW_S = 300
SETTLE_S = 3


def children_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[13]) + int(fields[14])) / os.sysconf("SC_CLK_TCK")


def seed_transcripts(home):
    project = os.path.join(home, "work", "app")
    os.makedirs(project, exist_ok=True)
    folder = os.path.join(home, ".claude", "projects", project.replace("/", "-"))
    os.makedirs(folder, exist_ok=True)
    for n in range(20):
        line = {"type": "user", "sessionId": f"s{n}", "cwd": project, "uuid": "u1", "parentUuid": None,
                "timestamp": "2025-10-30T11:47:34.979Z", "message": {"role": "user", "content": "hello"}}
        path = os.path.join(folder, f"s{n}.jsonl")
        with open(path, "w") as file:
            file.write(json.dumps(line) + "\n")
        os.utime(path, (time.time() - 86400, time.time() - 86400))
    os.makedirs(os.path.join(home, ".codex", "sessions", "2025", "10", "30"), exist_ok=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=BUDGET_WINDOW_S)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    rerun_inside_desktop()
    binary = os.path.join(args.build, "Velmora", "bin", "VelmoraBar")
    host = TrayHost(args.build)
    try:
        with tempfile.TemporaryDirectory() as home:
            seed_transcripts(home)
            env = app_environment(home, autoSync="false", liveSync="true")
            app = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                host.registered()
                time.sleep(SETTLE_S)
                if app.poll() is not None:
                    raise RuntimeError(f"VelmoraBar exited with {app.returncode}")
                start_cpu, start_children = cpu_seconds(app.pid), children_cpu_seconds(app.pid)
                start_rss = resident_mib(app.pid)
                time.sleep(args.seconds)
                if app.poll() is not None:
                    raise RuntimeError(f"VelmoraBar exited with {app.returncode} while idle")
                cpu = cpu_seconds(app.pid) - start_cpu
                children = children_cpu_seconds(app.pid) - start_children
                rss, peak = resident_mib(app.pid), resident_mib(app.pid, "VmHWM")
            finally:
                app.terminate()
                app.wait(30)
    finally:
        host.close()
    if args.seconds >= BUDGET_WINDOW_S:
        cpu_verdict = "ok" if cpu + children <= CPU_BUDGET_S * args.seconds / BUDGET_WINDOW_S else "OVER"
    else:
        cpu_verdict = f"budget is for {BUDGET_WINDOW_S} s"
    rss_verdict = "ok" if rss <= RSS_BUDGET_MIB else "OVER"
    print(f"tray idle {args.seconds:.0f} s, live sync on: CPU {cpu * 1000:.0f} ms (children {children * 1000:.0f} ms; "
          f"budget {CPU_BUDGET_S * 1000:.0f} ms per {BUDGET_WINDOW_S} s: {cpu_verdict})   "
          f"RSS {start_rss:.1f} -> {rss:.1f} MiB, peak {peak:.1f} MiB (budget {RSS_BUDGET_MIB} MiB: {rss_verdict})   "
          f"load average {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
