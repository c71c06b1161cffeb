#!/bin/sh
# Swaps a staged update into place once the app has quit, keeping the old bundle until
# the new one is in, then starts the app again. Exit 2: bad arguments or an install
# folder others may change; 1: not installed; 0: installed. Runs as the user; every
# message goes to update.log in the work folder.

pid=$1
new=$2
installed=$3
backup=$4
workdir=$5
opener=$6
digest=$7

log() {
  printf '%s\n' "$1" >>"$workdir/update.log" 2>/dev/null || :
}

relaunch() {
  "$opener" -f -- "$installed/bin/VelmoraBar" </dev/null >/dev/null 2>&1 ||
    log "could not relaunch $installed"
}

if [ -z "$pid" ] || [ -z "$new" ] || [ -z "$installed" ] || [ -z "$backup" ] ||
  [ -z "$workdir" ] || [ -z "$opener" ] || [ -z "$digest" ]; then
  exit 2
fi

# The paths must be the ones the app makes: absolute, the staged and backup bundles
# beside the installed one under this update's names, the work folder its own.
for path in "$new" "$installed" "$backup" "$workdir" "$opener"; do
  case $path in
    /*) ;;
    *) exit 2 ;;
  esac
done
parent=$(dirname -- "$installed")
name=$(basename -- "$installed")
name=${name%.*}
stage_name=$(basename -- "$new")
case $stage_name in
  ".$name.update-"?*) id=${stage_name#".$name.update-"} ;;
  *) exit 2 ;;
esac
[ "$(dirname -- "$new")" = "$parent" ] || exit 2
[ "$(dirname -- "$backup")" = "$parent" ] || exit 2
[ "$(basename -- "$backup")" = ".$name.previous-$id" ] || exit 2
case $(basename -- "$workdir") in
  velmora-update-?*) ;;
  *) exit 2 ;;
esac
case $digest in
  *[!0-9a-f]*) exit 2 ;;
esac
[ "${#digest}" -eq 64 ] || exit 2

# Only the user may change the folder that holds the bundles: anyone else who could write
# there could swap the staged bundle between its check below and the move.
refuse_parent() {
  log "others may change $parent, the folder of the app; the update was not installed"
  exit 2
}
owner_mode=$(stat -L -c '%u %a' -- "$parent" 2>/dev/null) || refuse_parent
case $owner_mode in
  "$(id -u) "*) mode=${owner_mode#* } ;;
  *) refuse_parent ;;
esac
case $mode in
  '' | *[!0-7]*) refuse_parent ;;
esac
[ $((0$mode & 022)) -eq 0 ] || refuse_parent

case $pid in
  *[!0-9]*) log "bad pid"; exit 2 ;;
esac
if [ "$pid" -le 1 ]; then
  log "bad pid"
  exit 2
fi

tries=${VELMORA_UPDATE_WAIT_TRIES:-300}
case $tries in
  '' | *[!0-9]*) tries=300 ;;
esac
waited=0
while kill -0 "$pid" 2>/dev/null; do
  if [ "$waited" -ge "$tries" ]; then
    log "the app did not quit within 60 s; the update was not installed"
    rm -rf -- "$new"
    exit 1
  fi
  sleep 0.2
  waited=$((waited + 1))
done

if [ ! -d "$new" ]; then
  log "the staged update is missing"
  relaunch
  exit 1
fi

# The staged bundle must still be what the app checked: its list of file digests
# hashes to the digest the app passed, and every file matches that list.
staged=$(sha256sum <"$new/SHA256SUMS" 2>/dev/null | cut -c1-64)
if [ "$staged" != "$digest" ] ||
  ! (cd -- "$new" && sha256sum --check --strict --quiet SHA256SUMS >/dev/null 2>&1); then
  log "the staged update failed its signature check; nothing was replaced"
  rm -rf -- "$new"
  relaunch
  exit 1
fi

rm -rf -- "$backup"
if ! mv -T -- "$installed" "$backup"; then
  log "could not move the installed app aside; nothing was replaced"
  rm -rf -- "$new"
  relaunch
  exit 1
fi

if ! mv -T -- "$new" "$installed"; then
  log "could not move the new app into place; restoring the previous one"
  mv -T -- "$backup" "$installed" || log "RESTORE FAILED: the previous app is at $backup"
  relaunch
  exit 1
fi

relaunch
rm -rf -- "$backup"
rm -rf -- "$workdir"
exit 0
