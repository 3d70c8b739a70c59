# Sourced by the end-to-end scripts: a scratch directory and a list of
# background processes, both cleaned up on exit.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of its own on the first free display number, with a
# screen of the given size (e.g. 1280x720); its name goes to $xvfb_display.
# Further arguments go to Xvfb (-noreset keeps root properties such as
# xrdb's resources when the last client disconnects).
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp "${@:2}" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  xvfb_display=":$(head -n1 "$work/display")"
}
