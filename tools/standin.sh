# Sourced by the tools' scripts that need the stand-in product server.
# start_standin BUILD_DIR LOG_FILE: starts it on a free loopback port and sets `server_pid` and
# `address` (its base URL), or exits 1 when it does not come up. The caller stops it.
start_standin() {
  "$1/product-server" --port 0 >"$2" &
  server_pid=$!
  address=
  for _ in $(seq 100); do
    address=$(sed -n 's/^product-server: listening on //p' "$2")
    [ -n "$address" ] && return 0
    sleep 0.1
  done
  echo "$(basename "$0"): the stand-in product server did not start" >&2
  exit 1
}
