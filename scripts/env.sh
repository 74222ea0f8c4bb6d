# Source this to use wine, xdotool and import with this checkout's own Wine prefix and virtual display.
# Both start on first use and stay for the next; `scripts/setup stop` ends them.
# With --keep-display, a display that the user already has is used in place of the virtual one.

ZORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=$ZORV_ROOT/build/wine WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

"$ZORV_ROOT/scripts/setup" packages || return
if [[ ${1:-} != --keep-display || -z ${DISPLAY:-} ]]; then
  DISPLAY=$("$ZORV_ROOT/scripts/setup" display) || return
  export DISPLAY
fi
"$ZORV_ROOT/scripts/setup" wine
