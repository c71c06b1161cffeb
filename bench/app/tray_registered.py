#!/usr/bin/env python3
"""Time from starting VelmoraBar to its tray item registering with the desktop's tray host.

Runs under its own X server and session bus (it re-runs itself through xvfb-run and
dbus-run-session when it has neither). Our fake tray host takes the status notifier
watcher's name and reports each registration; each run starts the program afresh in an
empty home folder, waits for the registration, then ends the program. The median and the
slowest run are reported, with the CPU time (user + system) the program had used by then:
on a busy machine the wall time waits for cores, the CPU time does not.

    bench/app/tray_registered.py [build folder] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from desktop_session import TrayHost, app_environment, rerun_inside_desktop
from process_cpu import cpu_seconds

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
BINARY = os.path.join(BUILD, "Velmora", "bin", "VelmoraBar")
BUDGET_S = 0.5
LIMIT_S = 30


def one_run(host, home):
    # Nothing leaves the machine: a closed port, no schedule, no watching.
    env = app_environment(home, autoSync="false", liveSync="false")
    start = time.perf_counter()
    app = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        host.registered()
        wall = time.perf_counter() - start
        cpu = cpu_seconds(app.pid)
        return wall, cpu
    finally:
        app.terminate()
        app.wait(LIMIT_S)


def main():
    rerun_inside_desktop()
    host = TrayHost(BUILD)
    try:
        with tempfile.TemporaryDirectory() as home:
            one_run(host, home)  # warms the file and font caches
        runs = []
        for _ in range(RUNS):
            with tempfile.TemporaryDirectory() as home:
                runs.append(one_run(host, home))
    finally:
        host.close()
    walls = [wall for wall, _ in runs]
    median, worst = statistics.median(walls), max(walls)
    cpu = statistics.median(cpu for _, cpu in runs)
    verdict = "ok" if median <= BUDGET_S else "OVER"
    print(f"tray registered: median {median * 1000:.0f} ms   slowest {worst * 1000:.0f} ms   "
          f"CPU by then {cpu * 1000:.0f} ms   ({RUNS} runs, budget {BUDGET_S * 1000:.0f} ms: {verdict}; "
          f"load average {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
