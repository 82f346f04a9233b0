#!/usr/bin/env bash
# Installs what is missing, then builds everything and runs every test twice: in a Release build,
# and in a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, where the asserts
# run. The sanitizer build skips the benchmarks: the tests are what it is for.
#   BUILD_DIR (build), SANITIZE_BUILD_DIR (build-sanitize): the two build folders.
#   SANITIZE=0: the Release build only, for a quick local run. JOBS: parallel jobs (nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
root=$PWD
jobs=${JOBS:-$(nproc)}
# No sound card and maybe no display: SDL gets a dummy audio device, and the drawing tests get a
# virtual X server when none is there.
export SDL_AUDIODRIVER=dummy
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  runner=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

# build_and_test DIR CMAKE-OPTION...; the tests run with the variables of test_env.
test_env=()
build_and_test() {
  local dir=$1
  shift
  echo "== $dir: $*"
  cmake -S . -B "$dir" "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && "${runner[@]}" env "${test_env[@]}" ctest --output-on-failure -j"$jobs")
}

build_and_test "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=Release
if [ "${SANITIZE:-1}" != 0 ]; then
  # Leaks inside the GL driver and the desktop bus are not ours; the file names them. The GL
  # driver is unloaded when a window closes, before the leak check at exit, which would leave what
  # it keeps in an unknown module no suppression can name: preloading it keeps it mapped. It goes
  # before the sanitizer runtime but defines no allocator, so the runtime still intercepts all.
  preload=()
  libdir=/usr/lib/$(uname -m)-linux-gnu
  for lib in "$libdir/dri/swrast_dri.so" "$libdir/libEGL_mesa.so.0"; do
    if [ -e "$lib" ]; then preload+=("$lib"); fi
  done
  test_env=(LD_PRELOAD="$(IFS=:; echo "${preload[*]}")" ASAN_OPTIONS=verify_asan_link_order=0
            LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1)
  build_and_test "${SANITIZE_BUILD_DIR:-build-sanitize}" -DCMAKE_BUILD_TYPE=Debug -DHS_SANITIZE=ON -DHS_BUILD_BENCH=OFF
fi
