"""What the tray benchmarks share: a private X server and session bus, a fresh home folder
whose settings keep everything on this machine, and our fake tray host."""
import os
import subprocess
import sys


def rerun_inside_desktop():
    """Re-runs this script under xvfb-run and dbus-run-session unless it already runs there."""
    if os.environ.get("DISPLAY") and os.environ.get("DBUS_SESSION_BUS_ADDRESS") and "VELMORA_BENCH_INNER" in os.environ:
        return
    inner = dict(os.environ, VELMORA_BENCH_INNER="1")
    script = os.path.abspath(sys.argv[0])
    sys.exit(subprocess.call(["xvfb-run", "-a", "dbus-run-session", "--", sys.executable, script, *sys.argv[1:]], env=inner))


def app_environment(home, **settings):
    """The environment of a VelmoraBar run in `home`; `settings` go into its settings file
    after a server address where nothing listens."""
    config = os.path.join(home, "config", "Velmora")
    os.makedirs(config, exist_ok=True)
    lines = ["[General]", "serverURL=http://127.0.0.1:9"]
    lines += [f"{name}={value}" for name, value in settings.items()]
    with open(os.path.join(config, "VelmoraBar.conf"), "w") as file:
        file.write("\n".join(lines) + "\n")
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_DATA_HOME=os.path.join(home, "data"), QT_QPA_PLATFORM="xcb", VELMORA_APPEARANCE="dark")


class TrayHost:
    """Our fake tray host: `registered()` waits for the next item to register."""

    def __init__(self, build):
        binary = os.path.join(build, "app", "bar", "tests", "velmora_bar_fake_tray_host")
        self.process = subprocess.Popen([binary], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the tray host did not start")

    def registered(self):
        line = self.process.stdout.readline()
        if not line.startswith("registered"):
            raise RuntimeError(f"the tray host said {line!r}")

    def close(self):
        self.process.terminate()
        self.process.wait()
