#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when there is a display,
# otherwise a headless demo run that prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target shadow-heist
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/shadow-heist" "$@"
else
  export SDL_AUDIODRIVER=dummy
  exec "$build/shadow-heist" --headless --autoplay --levels 5 --seconds 900 "$@"
fi
