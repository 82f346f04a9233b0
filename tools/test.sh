#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
cmake --build "$build" -j"$(nproc)"
# No sound card and maybe no display: SDL gets a dummy audio device, and the drawing tests get a
# virtual X server when none is there.
export SDL_AUDIODRIVER=dummy
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  runner=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
cd "$build"
"${runner[@]}" ctest --output-on-failure -j"$(nproc)"
