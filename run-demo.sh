#!/usr/bin/env bash
# The main job: installs the packages (the list .ci/run uses; ORVO_SKIP_INSTALL=1
# skips them), builds the program and the loopback server without sanitizers
# in build-demo, and shows orvo-re logging in to the loopback server's demo
# application through the start screen.
#
#   ./run-demo.sh              on the current display, until the window closes
#   ./run-demo.sh --headless   under a virtual display: saves the screen as
#                              build-demo/main-window.png and ends the program
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
build=${ORVO_DEMO_BUILD_DIR:-$root/build-demo}
headless=0
case "${1:-}" in
  "") ;;
  --headless) headless=1 ;;
  *) echo "usage: ./run-demo.sh [--headless]" >&2; exit 2 ;;
esac

if [ "${ORVO_SKIP_INSTALL:-0}" != 1 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    $(grep -v '^#' "$root/.ci/packages") >/dev/null
fi

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVO_SANITIZE=OFF -DORVO_BUILD_FUZZ=OFF -DORVO_BUILD_BENCH=OFF -DORVO_DEBUG_INFO=lines >/dev/null
ninja -C "$build" orvo-re orvo-loopback-server orvo-demo-launch

if [ $headless = 1 ]; then
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/tools/demo/demo_session.sh" "$build" --headless "$build/main-window.png"
else
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo.sh: no display; run ./run-demo.sh --headless" >&2
    exit 1
  fi
  "$root/tools/demo/demo_session.sh" "$build"
fi
echo "The client's log: $build/demo-orvo-re.log"
