#!/bin/sh
# Runs a command with an unlocked keyring of its own; meant to run inside
# `dbus-run-session`, so the keyring daemon lives and dies with a private bus.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
# The password only protects this throw-away keyring; tests that restart the daemon unlocked use it.
export VELMORA_TEST_KEYRING_PASSWORD=velmora-test
control=$(printf '%s' "$VELMORA_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)
for assignment in $control; do export "$assignment"; done
# The daemon may claim its bus name a moment after it answers; a request before then would
# start a second, locked keyring through bus activation, which then wants a prompt.
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "with_keyring.sh: the keyring daemon did not start" >&2; exit 1; }
  sleep 0.1
done
# The daemon writes the login keyring a moment after it answers; a store before that asks
# to create a default keyring through a prompt, which fails without a display.
tries=0
until [ -s "$XDG_DATA_HOME/keyrings/login.keyring" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 200 ] || { echo "with_keyring.sh: the login keyring was never written" >&2; exit 1; }
  sleep 0.05
done
# Tests that would skip without a keyring must fail here instead.
export VELMORA_REQUIRE_KEYRING=1
status=0
"$@" || status=$?
# A test that held the daemon still (SIGSTOP) and died before letting it go must not leave
# it stopped for good: stopped, it would outlive this bus.
daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
  awk '/uint32/ { print $2 }')
[ -z "$daemon" ] || kill -CONT "$daemon" 2>/dev/null || true
exit "$status"
