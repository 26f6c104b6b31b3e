#!/usr/bin/env bash
# One demo session: the loopback server's demo application on a free port,
# a throwaway settings folder (0700) holding the demo connection and a
# fresh key, and orvo-re logging in through the start screen with that key,
# so no password is on any command line. Everything it started and made goes
# on every exit.
#
#   demo_session.sh BUILD_DIR                 on the current display, until
#                                             the window is closed
#   demo_session.sh BUILD_DIR --headless SHOT [--golden PNG]
#                   [--pixel-width N] [--hover X,Y]
#       on the current (virtual) display: waits for the login, lets the
#       frames settle, saves the screen as SHOT, checks the window's title,
#       ends the program with SIGTERM and expects exit code 0; with --golden
#       the screen must match PNG outside the status row. --pixel-width
#       starts the client at that pixel scale; --hover rests the pointer at
#       the window's point X,Y (screen pixels) once the frames settled and
#       waits for the tooltip to appear below it before the shot.
#
# The client's log is copied to BUILD_DIR/demo-orvo-re.log either way.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: demo_session.sh BUILD_DIR [--headless SHOT [--golden PNG]]}
shift
shot=""
golden=""
pixel_width=""
hover=""
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) shot=${2:?--headless needs a file}; shift 2 ;;
    --golden) golden=${2:?--golden needs a file}; shift 2 ;;
    --pixel-width) pixel_width=${2:?--pixel-width needs a number}; shift 2 ;;
    --hover) hover=${2:?--hover needs X,Y}; shift 2 ;;
    *) echo "demo_session.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

server_bin=$build/tools/loopback/orvo-loopback-server
client_bin=$build/src/thinclient/orvo-re
launch_bin=$build/tools/demo/orvo-demo-launch
for program in "$server_bin" "$client_bin" "$launch_bin"; do
  [ -x "$program" ] || { echo "demo: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
server_pid=""
client_pid=""
log_copy=$build/demo-orvo-re.log
cleanup() {
  [ -n "$client_pid" ] && kill -TERM "$client_pid" 2>/dev/null && wait "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -f "$work/state/orvo-re/logs/orvo-re.log" ] && cp "$work/state/orvo-re/logs/orvo-re.log" "$log_copy" || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
mkdir -m 700 "$XDG_CONFIG_HOME/orvo-client" "$XDG_CONFIG_HOME/orvo-client/keys" "$XDG_CONFIG_HOME/orvo-client/launch"
key=$XDG_CONFIG_HOME/orvo-client/keys/demo.ppk
python3 "$here/make_demo_key.py" "$key"
client_log=$XDG_STATE_HOME/orvo-re/logs/orvo-re.log

# Waits until the command succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

"$server_bin" --demo --demo-key "$key" --port 0 --no-web >"$work/server.log" 2>&1 &
server_pid=$!
port_of_server() { grep -qo 'stream port 127.0.0.1:[0-9]*' "$work/server.log"; }
if ! wait_for 20 port_of_server; then
  echo "demo: the loopback server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
port=$(grep -o 'stream port 127.0.0.1:[0-9]*' "$work/server.log" | head -1 | sed 's/.*://')
server=127.0.0.1:$port
echo "demo: loopback server on $server"
"$launch_bin" "$XDG_CONFIG_HOME/orvo-client/launch/default" "$server" demo demo demo

if [ -z "$shot" ]; then
  # On screen: the developer closes the window.
  "$client_bin" "-s$server" -ndemo -udemo --authorized-key=demo &
  client_pid=$!
  status=0
  wait "$client_pid" || status=$?
  client_pid=""
  exit $status
fi

client_options=("-s$server" -ndemo -udemo --authorized-key=demo)
[ -n "$pixel_width" ] && client_options+=("--pixel-width=$pixel_width")
"$client_bin" "${client_options[@]}" >"$work/client.out" 2>&1 &
client_pid=$!
unanswered() {
  grep 'unanswered request' "$work/server.log" | sort -u | tr '\n' ' ' || true
}
logged_in() { grep -aq 'connectToServer: client v' "$client_log" 2>/dev/null; }
if ! wait_for 90 logged_in; then
  echo "demo: no connect line in the client's log; server: $(unanswered)" >&2
  tail -20 "$client_log" >&2 2>/dev/null || true
  exit 1
fi

# The frames settle when two screens a moment apart match outside the
# status row, whose figures change every frame. The row is the bottom of the
# window titled "demo", which need not reach the bottom of the screen; it
# grows with the pixel scale.
status_row=$((20 * ${pixel_width:-1}))
window_bottom() {
  local info top height
  info=$(xwininfo -name demo 2>/dev/null) || return 1
  top=$(sed -n 's/.*Absolute upper-left Y: *\([0-9-]*\).*/\1/p' <<<"$info")
  height=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
  [ -n "$top" ] && [ -n "$height" ] || return 1
  echo $((top + height))
}
# Masks the status row of screen $1 into $2; $3, when given, is the
# window's bottom (the window may be gone by then).
mask_bottom() {
  local bottom=${3:-}
  [ -n "$bottom" ] || bottom=$(window_bottom) || bottom=$(identify -format '%h' "$1")
  convert "$1" -fill black -draw "rectangle 0 $((bottom - status_row - 24)) 100000 $bottom" "$2"
}
settled() {
  import -window root "$work/now.png"
  mask_bottom "$work/now.png" "$work/now-masked.png"
  if [ -f "$work/before-masked.png" ] &&
     [ "$(compare -metric AE "$work/now-masked.png" "$work/before-masked.png" null: 2>&1 || true)" = 0 ]; then
    return 0
  fi
  mv "$work/now-masked.png" "$work/before-masked.png"
  return 1
}
if ! wait_for 30 settled; then
  echo "demo: the window did not settle" >&2
  exit 1
fi

if [ -n "$hover" ]; then
  # The tip shows below the pointer after the hover delay: the strip under
  # the pointer changes then, whatever the pointer's own hover look does.
  info=$(xwininfo -name demo)
  left=$(sed -n 's/.*Absolute upper-left X: *\([0-9-]*\).*/\1/p' <<<"$info")
  top=$(sed -n 's/.*Absolute upper-left Y: *\([0-9-]*\).*/\1/p' <<<"$info")
  pointer_x=$((left + ${hover%,*}))
  pointer_y=$((top + ${hover#*,}))
  strip="120x40+$((pointer_x > 10 ? pointer_x - 10 : 0))+$((pointer_y + 24))"
  convert "$work/now.png" -crop "$strip" +repage "$work/strip-before.png"
  xdotool mousemove "$pointer_x" "$pointer_y"
  tip_shown() {
    import -window root "$work/hovered.png"
    convert "$work/hovered.png" -crop "$strip" +repage "$work/strip-now.png"
    [ "$(compare -metric AE "$work/strip-now.png" "$work/strip-before.png" null: 2>&1 || true)" != 0 ]
  }
  if ! wait_for 20 tip_shown; then
    echo "demo: no tooltip appeared below the pointer at $hover" >&2
    exit 1
  fi
  rm -f "$work/before-masked.png"
  if ! wait_for 30 settled; then
    echo "demo: the window did not settle with the tooltip" >&2
    exit 1
  fi
fi
cp "$work/now.png" "$shot"
shot_bottom=$(window_bottom) || shot_bottom=""
echo "demo: screenshot $shot"

if ! xwininfo -root -tree | grep -q '"demo"'; then
  echo "demo: no window titled \"demo\"; windows: $(xwininfo -root -tree | grep -o '"[^"]*"' | tr '\n' ' ')" >&2
  exit 1
fi

status=0
kill -TERM "$client_pid"
wait "$client_pid" || status=$?
client_pid=""
if [ $status -ne 0 ]; then
  echo "demo: orvo-re ended with $status on SIGTERM" >&2
  tail -30 "$work/client.out" >&2
  exit 1
fi

# Every hook of the libraries that the program's start-up should install is
# in place once the first login has done its work; the client names any it
# left unset.
if grep -aq 'hooks left unset by the start-up' "$client_log"; then
  echo "demo: $(grep -a 'hooks left unset by the start-up' "$client_log" | tail -1 | sed 's/.*WARN *//')" >&2
  exit 1
fi

if [ -n "$golden" ]; then
  mask_bottom "$shot" "$work/shot-masked.png" "$shot_bottom"
  if [ ! -f "$golden" ] || [ -n "${ORVO_UPDATE_GOLDEN:-}" ]; then
    cp "$work/shot-masked.png" "$golden"
    echo "demo: golden written: $golden"
  else
    difference=$(compare -metric AE "$work/shot-masked.png" "$golden" "${shot%.png}-diff.png" 2>&1 || true)
    if [ "$difference" != 0 ]; then
      cp "$work/shot-masked.png" "${shot%.png}-masked.png"
      echo "demo: the screen differs from $golden in $difference pixels; see ${shot%.png}-masked.png and ${shot%.png}-diff.png" >&2
      exit 1
    fi
    rm -f "${shot%.png}-diff.png"
  fi
fi
echo "demo: logged in as demo to $server, window \"demo\", exit 0"
