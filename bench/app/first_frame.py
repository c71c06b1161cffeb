#!/usr/bin/env python3
"""Time from starting VelmoraBar to its first frame, offscreen and under Xvfb.

The snapshot option with no delay grabs the window as soon as its first frame is on screen
and writes it out, so the moment the PNG appears bounds the first frame from above (the
grab and the PNG encoding are included). Each run starts the program afresh; the median
and the slowest of the runs are reported, with the CPU time (user + system) the program
had used by then: on a busy machine the wall time waits for cores, the CPU time does not.

A third series runs offscreen on the canned service the build makes (--api-fixtures), signed
in, so the first frame holds a page that reads the service.

    bench/app/first_frame.py [path/to/VelmoraBar] [runs] [offscreen|fixtures|xvfb]
"""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from process_cpu import cpu_seconds

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "Velmora", "bin", "VelmoraBar")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
ONLY = sys.argv[3] if len(sys.argv) > 3 else None
LIMIT_S = 30
# The build folder holds Velmora/bin/VelmoraBar and the canned service.
FIXTURES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(BINARY)))),
                        "app", "bar", "tests", "fixtures", "api")


def first_frame(platform_args, env, work):
    shot = os.path.join(work, "frame.png")
    if os.path.exists(shot):
        os.remove(shot)
    start = time.perf_counter()
    app = subprocess.Popen([BINARY, *platform_args, "--snapshot", shot, "--snapshot-delay", "0"],
                           env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "errors"), "w"))
    try:
        while not os.path.exists(shot):
            if app.poll() is not None:
                errors = open(os.path.join(work, "errors")).read()[-2000:]
                raise RuntimeError(f"VelmoraBar exited with {app.returncode} before its first frame:\n{errors}")
            if time.perf_counter() - start > LIMIT_S:
                raise RuntimeError("no frame within %d s" % LIMIT_S)
            time.sleep(0.002)
        wall = time.perf_counter() - start
        cpu = cpu_seconds(app.pid)
        return wall, cpu
    finally:
        app.terminate()
        app.wait()


def series(name, platform_args, env, work, budget):
    first_frame(platform_args, env, work)  # warms the file cache and the font cache
    runs = [first_frame(platform_args, env, work) for _ in range(RUNS)]
    walls = [wall for wall, _ in runs]
    median, worst = statistics.median(walls), max(walls)
    cpu = statistics.median(cpu for _, cpu in runs)
    verdict = "ok" if median <= budget else "OVER"
    print(f"{name:<10} median {median * 1000:6.0f} ms   slowest {worst * 1000:6.0f} ms   "
          f"cpu {cpu * 1000:5.0f} ms   budget {budget * 1000:.0f} ms   {verdict}   (load {os.getloadavg()[0]:.1f})")


def main():
    work = tempfile.mkdtemp(prefix="velmora-first-frame-")
    env = dict(os.environ, VELMORA_APPEARANCE=os.environ.get("VELMORA_APPEARANCE", "dark"),
               XDG_RUNTIME_DIR=work)
    xvfb = None
    try:
        if ONLY in (None, "offscreen"):
            series("offscreen", ["-platform", "offscreen"], env, work, 0.5)
        if ONLY in (None, "fixtures"):
            series("fixtures", ["-platform", "offscreen", "--api-fixtures", FIXTURES], env, work, 0.5)
        if ONLY not in (None, "xvfb"):
            return
        read_end, write_end = os.pipe()
        # -noreset: the server must not restart each time its last client (a run) goes.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                                 "-screen", "0", "1920x1080x24"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # The read end stays open while the server runs: the server may write its display
        # number again later, and a write to a closed pipe stops it with a fatal error.
        display = os.read(read_end, 16).decode().strip()
        for _ in range(500):  # until the server takes connections
            probe = socket.socket(socket.AF_UNIX)
            try:
                probe.connect("/tmp/.X11-unix/X" + display)
                break
            except OSError:
                time.sleep(0.01)
            finally:
                probe.close()
        if xvfb.poll() is not None:
            raise RuntimeError("Xvfb did not start")
        series("xvfb", ["-platform", "xcb"], dict(env, DISPLAY=":" + display), work, 1.0)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
            os.close(read_end)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
