#!/usr/bin/env python3
"""Resident memory of VelmoraBar with its window open and idle, and what 20 open/close
cycles of the window add.

Runs under its own X server and session bus with our fake tray host, so closing the window
leaves the program in the tray (it re-runs itself through xvfb-run and dbus-run-session when
it has neither). The window is opened the way a user's second launch opens it (the second
program asks the first to show its window and exits) and closed with Ctrl+W through the X
server's test extension. The growth is measured from the program after its first close
(caches the first window fills stay) to the program after 20 more cycles.

    bench/app/window_memory.py [build folder] [cycles]
"""
import os
import subprocess
import sys
import tempfile
import time

from desktop_session import TrayHost, app_environment, rerun_inside_desktop
from process_memory import resident_mib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
CYCLES = int(sys.argv[2]) if len(sys.argv) > 2 else 20
BINARY = os.path.join(BUILD, "Velmora", "bin", "VelmoraBar")
WINDOW_BUDGET_MIB = 160
GROWTH_BUDGET_MIB = 10
LIMIT_S = 30
SETTLE_S = 3


def shown_windows():
    # The window's title is the page's, then the app's: "Wiki — Velmora".
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "(^| — )Velmora$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def wait_for(condition, what):
    deadline = time.monotonic() + LIMIT_S
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} within {LIMIT_S} s")
        time.sleep(0.05)


def open_window(env):
    second = subprocess.run([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=LIMIT_S)
    if second.returncode != 0:
        raise RuntimeError(f"the second launch exited with {second.returncode}")
    wait_for(lambda: len(shown_windows()) == 1, "no window shown")


def close_window():
    window = shown_windows()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+w"], check=True)
    wait_for(lambda: not shown_windows(), "the window did not close")


def main():
    rerun_inside_desktop()
    host = TrayHost(BUILD)
    try:
        with tempfile.TemporaryDirectory() as home:
            env = app_environment(home, autoSync="false", liveSync="true")
            app = subprocess.Popen([BINARY, "--show-window"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            try:
                host.registered()
                wait_for(lambda: len(shown_windows()) == 1, "no window at start")
                time.sleep(SETTLE_S)
                window_rss = resident_mib(app.pid)
                close_window()
                time.sleep(1)
                after_first = resident_mib(app.pid)
                for _ in range(CYCLES):
                    open_window(env)
                    time.sleep(0.3)
                    close_window()
                time.sleep(SETTLE_S)
                if app.poll() is not None:
                    raise RuntimeError(f"VelmoraBar exited with {app.returncode}")
                after_cycles, peak = resident_mib(app.pid), resident_mib(app.pid, "VmHWM")
            finally:
                app.terminate()
                app.wait(LIMIT_S)
    finally:
        host.close()
    growth = after_cycles - after_first
    print(f"window idle RSS {window_rss:.1f} MiB (budget {WINDOW_BUDGET_MIB}: "
          f"{'ok' if window_rss <= WINDOW_BUDGET_MIB else 'OVER'})   "
          f"{CYCLES} open/close cycles: {after_first:.1f} -> {after_cycles:.1f} MiB, {growth:+.1f} MiB "
          f"(budget {GROWTH_BUDGET_MIB}: {'ok' if growth <= GROWTH_BUDGET_MIB else 'OVER'}), peak {peak:.1f} MiB   "
          f"load average {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
