#!/bin/sh
# Runs a command with an unlocked keyring of its own; meant to run inside
# `dbus-run-session`, so the keyring daemon lives and dies with a private bus.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
# The password only protects this throw-away keyring.
control=$(printf 'velmora-test' | gnome-keyring-daemon --unlock --components=secrets)
for assignment in $control; do export "$assignment"; done
# Tests that would skip without a keyring must fail here instead.
export VELMORA_REQUIRE_KEYRING=1
"$@"
