#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb chooses a free display number itself and
# tells it once it accepts clients (-displayfd), so test programs run side by side never
# share a display or race for one. The server goes when the command ends, however it ends.
#   run_on_own_display.sh [-screen WxHxDEPTH] COMMAND [ARGUMENT...]
set -uo pipefail

screen=1280x1024x24
if [ "${1:-}" = "-screen" ]; then
  screen="${2:?-screen needs a size such as 1280x1024x24}"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-screen WxHxDEPTH] COMMAND [ARGUMENT...]" >&2
  exit 2
fi
if ! command -v Xvfb > /dev/null; then
  echo "$0: Xvfb is not installed" >&2
  exit 127
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
server=
child=
cleanup() {
  trap - EXIT HUP INT TERM
  [ -n "$child" ] && kill "$child" 2> /dev/null
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A signal ends the command and the server too; the exit status tells which signal.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display"
# -terminate: should this script be killed outright, the server still ends once the
# command's connection goes.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -terminate 3> "$work/display" > "$work/log" 2>&1 &
server=$!
display=
# Empty when the server stopped before it could take clients.
read -r -t 60 display < "$work/display"
if [ -z "$display" ]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$work/log" >&2
  exit 1
fi

export DISPLAY=":$display"
unset XAUTHORITY
"$@" &
child=$!
wait "$child"
status=$?
child=
exit "$status"
