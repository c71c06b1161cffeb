#!/usr/bin/env python3
"""A run on canned answers (--api-fixtures) reaches nothing on the network and writes no file
of the user's, whatever the user's settings ask for.

    fixture_mode_sealed.py <VelmoraBar> <fixture folder>

The app runs with a home folder whose settings turn on everything that could reach out (the
job runner, automatic update checks, live and scheduled sync) and a keyring holding the CLI's
own sign-in, in a network namespace with no route and with its settings folder mounted
read-only, under strace. It stays until it has drawn the Settings page and its first update
check (10 s after the start) has run. Then no Internet socket may have been connected or sent
on, no file under the home folder opened for writing, made, renamed or removed, and the home
folder must hold exactly what it held. Libraries' caches go to a folder outside the home
folder. Exits 77 (skipped) when namespaces, strace or the keyring tools are not available.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))))
WITH_KEYRING = os.path.join(ROOT, "cli", "tests", "with_keyring.sh")
# Every call that reaches a peer or changes the file tree.
TRACED = ("connect,sendto,sendmsg,sendmmsg,open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,"
          "mkdir,mkdirat,rmdir,symlink,symlinkat,link,linkat,truncate,chmod,fchmodat")
INTERNET = re.compile(r"sa_family=AF_INET6?\b")
WRITING = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b")
CHANGES_TREE = re.compile(r"^\d+\s+(creat|rename|renameat2?|unlink|unlinkat|mkdir|mkdirat|rmdir|symlink|symlinkat|"
                          r"link|linkat|truncate|chmod|fchmodat)\(")
SERVER = "https://brain.example.test"
SETTINGS = f"""[General]
serverURL={SERVER}
autoSync=true
liveSync=true
notifications=true
runner.enabled=true
updates.autoCheck=true
"""
# The sandbox, on a private bus with a keyring of its own (with_keyring.sh): the CLI's own
# sign-in in the keyring, the settings folder read-only, then the app under strace; once it
# has drawn, wait out the first update check and end it, so that strace writes its whole log.
SANDBOX = r"""
set -e
settings=$1 log=$2 shot=$3; shift 3
printf %s user-cli-token | secret-tool store --label=velmora xdg:schema app.velmora.Secret \
  service app.velmora.cli account "$SERVER"
export HOME=$SANDBOX_HOME XDG_CONFIG_HOME=$SANDBOX_HOME/.config XDG_DATA_HOME=$SANDBOX_HOME/.local/share \
  XDG_CACHE_HOME=$SANDBOX_CACHE
mount --bind "$settings" "$settings"
mount -o remount,bind,ro "$settings" "$settings"
strace -f -qq -s 4096 -o "$log" -e trace="$TRACED" "$@" &
tracer=$!
while [ ! -e "$shot" ]; do kill -0 "$tracer" 2>/dev/null || exit 91; sleep 0.2; done
sleep 4
app=$(cat /proc/"$tracer"/task/*/children)
kill -TERM "$app"
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$app" 2>/dev/null || true
wait "$tracer" || true
"""


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIPPED)


def tree(root):
    """Every name under `root` with its kind and, for a file, its bytes' digest."""
    found = {}
    for folder, folders, files in os.walk(root):
        for name in folders:
            found[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                found[os.path.relpath(path, root)] = "link " + os.readlink(path)
            else:
                with open(path, "rb") as file:
                    found[os.path.relpath(path, root)] = hashlib.sha256(file.read()).hexdigest()
    return found


def home_with_everything_on(home):
    os.makedirs(os.path.join(home, ".config", "Velmora"))
    with open(os.path.join(home, ".config", "Velmora", "VelmoraBar.conf"), "w") as file:
        file.write(SETTINGS)
    # An opted-in repository with a transcript of it, for syncs to pick up.
    repo = os.path.join(home, "src", "app")
    os.makedirs(repo)
    os.makedirs(os.path.join(home, ".config", "velmora"))
    with open(os.path.join(home, ".config", "velmora", "logs-allow.json"), "w") as file:
        file.write('{"version": 1, "allowed": ["%s"]}\n' % repo)
    transcripts = os.path.join(home, ".claude", "projects", "-src-app")
    os.makedirs(transcripts)
    with open(os.path.join(transcripts, "s1.jsonl"), "w") as file:
        file.write('{"type":"user","sessionId":"s1","cwd":"%s","uuid":"u1","parentUuid":null,'
                   '"timestamp":"2025-10-30T11:47:34.979Z","message":{"role":"user","content":"hello"}}\n' % repo)


def main():
    binary, fixtures = sys.argv[1], sys.argv[2]
    for tool in ("strace", "dbus-run-session", "gnome-keyring-daemon", "secret-tool"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    probe = subprocess.run(["unshare", "-rnmpf", "--mount-proc", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        skip("user, network, mount and process namespaces are not available: " + probe.stderr.strip())

    with tempfile.TemporaryDirectory(prefix="velmora-sealed-") as work:
        home = os.path.join(work, "home")
        home_with_everything_on(home)
        # The canned service, with a release list so that the update check gets its answer.
        canned = os.path.join(work, "fixtures")
        shutil.copytree(fixtures, canned)
        with open(os.path.join(canned, "releases.json"), "w") as file:
            file.write("[]")
        for folder in ("cache", "runtime"):
            os.makedirs(os.path.join(work, folder), mode=0o700)
        before = tree(home)

        log, shot = os.path.join(work, "strace.log"), os.path.join(work, "shot.png")
        env = dict(os.environ, SANDBOX_HOME=home, SANDBOX_CACHE=os.path.join(work, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"), QT_QPA_PLATFORM="offscreen",
                   VELMORA_APPEARANCE="dark", TRACED=TRACED, SERVER=SERVER)
        env.pop("VELMORA_REQUIRE_KEYRING", None)
        command = ["unshare", "-rnmpf", "--mount-proc", "--kill-child", "dbus-run-session", "--", WITH_KEYRING,
                   "sh", "-c", SANDBOX, "sandbox",
                   os.path.join(home, ".config", "Velmora"), log, shot, binary, "--api-fixtures", canned,
                   "--destination", "settings", "--snapshot", shot, "--snapshot-delay", "10"]
        with open(os.path.join(work, "app.log"), "w") as output:
            try:
                status = subprocess.run(command, env=env, stdout=output, stderr=output, timeout=240).returncode
            except subprocess.TimeoutExpired:
                status = "timed out"
        with open(os.path.join(work, "app.log"), errors="replace") as output:
            app_output = output.read()
        if status != 0 or not os.path.exists(shot):
            print(f"the app did not draw its window in the sandbox ({status}):\n{app_output}")
            return 1

        failures = []
        with open(log, errors="replace") as traced:
            for line in traced:
                if line.split(None, 1)[-1].startswith(("connect(", "send")) and INTERNET.search(line):
                    failures.append("network: " + line.strip())
                elif home in line and (CHANGES_TREE.search(line) or WRITING.search(line)):
                    failures.append("write: " + line.strip())
        after = tree(home)
        for name in sorted(set(before) | set(after)):
            if before.get(name) != after.get(name):
                failures.append(f"changed: {name} ({before.get(name, 'absent')} -> {after.get(name, 'absent')})")
        for failure in failures:
            print(failure)
        if failures:
            print(f"app output:\n{app_output}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
