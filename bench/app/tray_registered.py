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

from process_cpu import cpu_seconds

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
BINARY = os.path.join(BUILD, "Velmora", "bin", "VelmoraBar")
HOST = os.path.join(BUILD, "app", "bar", "tests", "velmora_bar_fake_tray_host")
BUDGET_S = 0.5
LIMIT_S = 30


def one_run(host, home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), QT_QPA_PLATFORM="xcb", VELMORA_APPEARANCE="dark")
    config = os.path.join(home, "config", "Velmora")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "VelmoraBar.conf"), "w") as settings:
        # Nothing leaves the machine: a closed port, no schedule, no watching.
        settings.write("[General]\nserverURL=http://127.0.0.1:9\nautoSync=false\nliveSync=false\n")
    start = time.perf_counter()
    app = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        line = host.stdout.readline()
        if not line.startswith("registered"):
            raise RuntimeError(f"the tray host said {line!r}")
        wall = time.perf_counter() - start
        cpu = cpu_seconds(app.pid)
        return wall, cpu
    finally:
        app.terminate()
        app.wait(LIMIT_S)


def main():
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS") or "VELMORA_BENCH_INNER" not in os.environ:
        inner = dict(os.environ, VELMORA_BENCH_INNER="1")
        sys.exit(subprocess.call(["xvfb-run", "-a", "dbus-run-session", "--", sys.executable, *sys.argv], env=inner))
    host = subprocess.Popen([HOST], stdout=subprocess.PIPE, text=True)
    try:
        if host.stdout.readline().strip() != "ready":
            raise RuntimeError("the tray host did not start")
        with tempfile.TemporaryDirectory() as home:
            one_run(host, home)  # warms the file and font caches
        runs = []
        for _ in range(RUNS):
            with tempfile.TemporaryDirectory() as home:
                runs.append(one_run(host, home))
    finally:
        host.terminate()
        host.wait()
    walls = [wall for wall, _ in runs]
    median, worst = statistics.median(walls), max(walls)
    cpu = statistics.median(cpu for _, cpu in runs)
    verdict = "ok" if median <= BUDGET_S else "OVER"
    print(f"tray registered: median {median * 1000:.0f} ms   slowest {worst * 1000:.0f} ms   "
          f"CPU by then {cpu * 1000:.0f} ms   ({RUNS} runs, budget {BUDGET_S * 1000:.0f} ms: {verdict}; "
          f"load average {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
