#!/bin/sh
# Runs a command in a user namespace of its own whose inotify watch limit is 8, so that a
# test can meet the limit without touching the machine's. Exit 77 (skipped) where user
# namespaces are not available.
set -eu
if ! unshare --user --map-root-user true 2>/dev/null; then
  echo "skipped: this machine gives no user namespaces" >&2
  exit 77
fi
exec unshare --user --map-root-user sh -c 'echo 8 > /proc/sys/user/max_inotify_watches && exec "$@"' sh "$@"
