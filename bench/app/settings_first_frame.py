#!/usr/bin/env python3
"""Time to the Settings page's first frame from a cold start, on canned service answers.

VelmoraBar starts offscreen with `--destination settings` on the fixtures in a fresh,
temporary HOME each run; first_frame.py's snapshot timing bounds the page's first frame
from above. The median and the slowest run are reported with the CPU time used by then.

    bench/app/settings_first_frame.py [path/to/VelmoraBar] [runs]
"""
import os
import shutil
import statistics
import tempfile

from first_frame import RUNS, ROOT, first_frame

FIXTURES = os.path.join(ROOT, "app", "bar", "tests", "fixtures", "settings")
BUDGET_S = 1.5


def cold_start(work):
    home = os.path.join(work, "home")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), VELMORA_APPEARANCE="dark",
               DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus")
    args = ["-platform", "offscreen", "--api-fixtures", FIXTURES, "--destination", "settings"]
    return first_frame(args, env, work)


def main():
    work = tempfile.mkdtemp(prefix="velmora-settings-frame-")
    os.chmod(work, 0o700)
    try:
        cold_start(work)  # warms the file and font caches
        runs = [cold_start(work) for _ in range(RUNS)]
        walls = [wall for wall, _ in runs]
        median, worst = statistics.median(walls), max(walls)
        cpu = statistics.median(cpu for _, cpu in runs)
        verdict = "ok" if median <= BUDGET_S else "OVER"
        print(f"settings cold  median {median * 1000:6.0f} ms   slowest {worst * 1000:6.0f} ms   "
              f"cpu {cpu * 1000:5.0f} ms   budget {BUDGET_S * 1000:.0f} ms   {verdict}   "
              f"(load {os.getloadavg()[0]:.1f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
