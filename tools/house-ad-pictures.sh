#!/usr/bin/env bash
# Writes the house ads' pictures into docs/: the main menu with the icon and video house ads,
# and a house interstitial (the pause screen's placement asks for one). Each is a window run on
# the virtual clock against the stand-in product server on a free loopback port, in a fresh
# data folder, so the catalogue syncs and its creatives download first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
server_out=$(mktemp)
server_pid=
trap 'if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi; rm -f "$server_out"' EXIT
. tools/standin.sh
start_standin "$build" "$server_out"
shot() {  # file frames [options...]
  local file=$1 frames=$2 data
  shift 2
  data=$(mktemp -d)
  SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' "$build/shadow-heist" --server "$address" \
    --fixed-dt 0.0166667 --ad-fill 0 --data-dir "$data" --frames "$frames" --screenshot "docs/$file" "$@" >/dev/null
  rm -rf "$data"
}
shot main-menu-house-ads.png 420                  # the icon (left) and the video (right) house ads
shot house-interstitial.png 1200 --show Pause     # the pause placement's house interstitial
