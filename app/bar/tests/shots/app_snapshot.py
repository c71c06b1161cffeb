"""Runs the built app until it has drawn one picture (--snapshot), then ends it: the app keeps
running after its snapshot, so whoever starts it ends it."""
import os
import subprocess
import time


# A desktop's screen, on which the window opens at its own size.
SCREEN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "screens", "1920x1200.json")


def app_environment(home, appearance):
    """An environment that reads nothing of the user's: a fresh home, no session bus, offscreen."""
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home, VELMORA_APPEARANCE=appearance,
                QT_QPA_PLATFORM="offscreen:configfile=" + SCREEN, DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus",
                QTWEBENGINE_DISABLE_SANDBOX="1")


def snapshot(binary, arguments, env, shot, log, delay, patience=60):
    """True when the app drew `shot` within `delay` + `patience` seconds; its output goes to `log`."""
    app = subprocess.Popen([binary, *arguments, "--snapshot", shot, "--snapshot-delay", str(delay)],
                           env=env, stdout=log, stderr=log)
    try:
        deadline = time.monotonic() + delay + patience
        while not os.path.exists(shot):
            if app.poll() is not None or time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True
    finally:
        app.terminate()
        try:
            app.wait(20)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
