#!/usr/bin/env bash
# Writes the revive's picture sequence into docs/: the reckless bot loses level 1 to a guard,
# taps the loss dialog's revive button, sits through the rewarded video and plays on from where
# it was caught. Each picture is its own window run on the virtual clock, stopped at its frame.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
shot() {  # frames file
  local data
  data=$(mktemp -d)
  SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' "$build/shadow-heist" --fixed-dt 0.0166667 \
    --autoplay=reckless --revive --levels 1 --data-dir "$data" --frames "$1" --screenshot "docs/$2" >/dev/null
  rm -rf "$data"
}
shot 690 revive-1-busted.png     # the loss dialog with its revive offer
shot 1000 revive-2-video.png     # the rewarded video counting down
shot 1680 revive-3-continued.png # the run going on in the same level
