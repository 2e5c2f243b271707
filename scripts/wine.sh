#!/usr/bin/env bash
# Runs Windows programs under wine in the project's own prefix (build/wine),
# all of them on one wineserver: without a running server each program costs
# seconds, and the server it starts keeps the caller's standard error open.
#   wine.sh PROGRAM [ARGS...]  run a program (ctest's emulator); when no server
#                              runs, one is started that ends a minute after
#                              its last program
#   wine.sh start | stop       start a server that stays, stop the server
#   wine.sh ctest [ARGS...]    start, ctest --preset windows ARGS, stop
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${TIERCOPY_WINEPREFIX:-$root/build/wine}
export WINEDEBUG=-all
# No offer to install .NET or a browser engine into the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The package's own binaries: the plain wine wrapper wants the 32-bit wine.
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
# With a random address layout a wine process now and then fails at once
# ("failed to map the shared user data"); a fixed one does not.
fixed_layout="setarch $(uname -m) -R"
pidfile=$WINEPREFIX.server-pid

running() {
  local pid
  pid=$(cat "$pidfile" 2>/dev/null) || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$(basename "$server" | cut -c1-15)" ]
}

# The socket that a server of this prefix listens on.
socket() {
  printf '/tmp/.wine-%s/server-%x-%x/socket' "$(id -u)" $(stat -c '0x%d 0x%i' "$WINEPREFIX")
}

start() {  # $1: how long the server outlives its last program, "" for ever
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if ! running; then
    # The lock stays here: neither the server nor the prefix's own processes may keep it.
    setsid "$server" -f "-p$1" </dev/null >/dev/null 2>&1 8>&- 9>&- &
    echo $! >"$pidfile"
    for _ in $(seq 200); do
      [ -S "$(socket)" ] && break
      sleep 0.05
    done
    # The prefix's own processes start here, with no stream of a caller:
    # started by a program, they would keep its output open to the end.
    if [ -f "$WINEPREFIX/.initialised" ]; then
      $fixed_layout "$wine" wineboot </dev/null >/dev/null 2>&1 8>&- 9>&-
    else
      $fixed_layout "$wine" wineboot -i </dev/null >/dev/null 2>&1 8>&- 9>&-
      touch "$WINEPREFIX/.initialised"
    fi
  fi
  exec 9>&-
}

stop() {
  running || return 0
  local pid
  pid=$(cat "$pidfile")
  "$server" -k >/dev/null 2>&1 || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$pidfile"
}

case "${1:-}" in
  "") echo "usage: $0 PROGRAM [ARGS...] | start | stop | ctest [ARGS...]" >&2; exit 2 ;;
  start) start "" ;;
  stop) stop ;;
  ctest)
    shift
    # One test run at a time: the end of one stops the server of the other.
    mkdir -p "$WINEPREFIX"
    exec 8>"$WINEPREFIX.run-lock"
    flock 8
    start ""
    trap stop EXIT
    cd "$root"
    ctest --preset windows "$@"
    ;;
  *)
    running || start 60
    exec $fixed_layout "$wine" "$@"
    ;;
esac
