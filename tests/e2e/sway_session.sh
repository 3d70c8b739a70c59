# Sourced after session.sh: a sway compositor nested in an Xvfb of its own,
# through wlroots' X11 backend, so that xdotool's pointer and keys on that
# X display reach sway's seat as real input and sway's Wayland clients get
# them. sway refuses to run as root: as root, it and its clients run as an
# unprivileged user of their own, created here once, with a private
# XDG_RUNTIME_DIR and HOME. Captures come from the X display (import).
#
#   start_sway WIDTHxHEIGHT [CONFIG LINE...]  sets $sway_display (X), $SWAYSOCK, $sway_runtime
#   as_sway_user CMD...    runs CMD as the compositor's user in its session
#   sway_msg ARGS...       swaymsg to this compositor
#   sway_rect REGEX        "x y w h" of the first window whose title matches,
#                          its content only, in screen (= X display) pixels
#   sway_urgent REGEX      "true" if that window is marked as wanting attention
#   sway_focused REGEX     "true" if that window has the keyboard
#   wait_sway_window REGEX [SECONDS]   waits for such a window, its
#                          rectangle in $wx $wy $ww $wh
#   lock_panes SHOT        "CAP NUM" as the main window's panes show them in
#                          a capture SHOT taken now, each "on" or "off"
#   expect_lock_panes SHOT "on off"   waits up to three seconds (scaled) for
#                          them, or fails
#
# Exits 77 (skipped) only where sway cannot run at all: it is not installed,
# or it ends before serving anything; its log says why.
sway_user=quorvane-e2e

as_sway_user() {
  local env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$sway_home" XDG_RUNTIME_DIR="$sway_runtime"
    LANG="${LANG:-C.UTF-8}" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY}
    ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS}
    ${QUORVANE_PRESENT:+QUORVANE_PRESENT=$QUORVANE_PRESENT})
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$sway_user" -- "${env[@]}" "$@"
  else
    "${env[@]}" "$@"
  fi
}

start_sway() {
  local size=$1
  shift
  if ! command -v sway >/dev/null || ! command -v swaymsg >/dev/null; then
    echo "SKIP: sway is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
  if [ "$(id -u)" -eq 0 ] && ! id "$sway_user" >/dev/null 2>&1; then
    # Tests running side by side may race to create it.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$sway_user" 2>/dev/null ||
      id "$sway_user" >/dev/null
  fi
  chmod 711 "$work"
  sway_runtime="$work/sway-runtime"
  sway_home="$work/sway-home"
  mkdir -m 700 "$sway_runtime"
  mkdir -m 755 "$sway_home"
  [ "$(id -u)" -ne 0 ] || chown "$sway_user:" "$sway_runtime" "$sway_home"
  # The X server lets any local client in: the compositor runs as another user.
  start_xvfb "$size" -ac
  sway_display=$xvfb_display
  {
    echo "output X11-1 resolution ${size} position 0 0"
    echo "xwayland disable"
    echo "focus_follows_mouse no"
    printf '%s\n' "$@"
  } >"$work/sway.config"
  chmod 644 "$work/sway.config"
  as_sway_user env DISPLAY="$sway_display" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  pids+=($sway_pid)
  SWAYSOCK=""
  local deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 10) ))
  while (( ${EPOCHREALTIME/./} < deadline )); do
    if ! kill -0 "$sway_pid" 2>/dev/null; then break; fi
    SWAYSOCK=$(find "$sway_runtime" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -n1)
    WAYLAND_DISPLAY=$(find "$sway_runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -printf '%f\n' 2>/dev/null |
      head -n1)
    [ -n "$SWAYSOCK" ] && [ -n "$WAYLAND_DISPLAY" ] && break
    sleep 0.1
  done
  if [ -z "$SWAYSOCK" ] || [ -z "$WAYLAND_DISPLAY" ]; then
    if ! kill -0 "$sway_pid" 2>/dev/null; then
      echo "SKIP: sway could not start here:"
      tail -n 20 "$work/sway.log"
      exit 77
    fi
    echo "FAIL: sway runs but serves no Wayland socket"
    tail -n 20 "$work/sway.log"
    exit 1
  fi
  export SWAYSOCK WAYLAND_DISPLAY
  server_logs+=("$work/sway.log")
  # The pointer starts in the middle of the output, away from any edge.
  DISPLAY=$sway_display xdotool mousemove $((${size%x*} / 2)) $((${size#*x} / 2))
  # Keys typed on the X display reach sway once its output window is
  # shown there (the X focus follows the pointer into it) and its seat has
  # a keyboard.
  wait_for 10 "sway's output window on the X display and a keyboard on its seat" sway_takes_input
}
sway_takes_input() {
  local child
  child=$(DISPLAY=$sway_display xwininfo -root -children | awk '/^ +0x/ { print $1; exit }')
  [ -n "$child" ] && DISPLAY=$sway_display xwininfo -id "$child" | grep -q 'IsViewable' || { seen="no output window"; return 1; }
  seen="seat capabilities $(sway_msg -t get_seats | python3 -c '
import json, sys
print(" ".join(str(s["capabilities"]) for s in json.load(sys.stdin)))')"
  # Bit 2: a keyboard.
  [[ " ${seen#seat capabilities } " =~ \ ([2367])\  ]]
}
# wait_sway_window REGEX [SECONDS]: waits for a window whose title matches
# (10 s unless given) and leaves its rectangle in $wx $wy $ww $wh.
wait_sway_window() {
  sway_window_shown() { seen=$(sway_rect "$1"); [ -n "$seen" ]; }
  wait_for "${2:-10}" "a window titled '$1' on sway" sway_window_shown "$1"
  read -r wx wy ww wh <<<"$seen"
}

sway_msg() { as_sway_user swaymsg -s "$SWAYSOCK" "$@"; }

# Of the first window whose title matches REGEX: with "rect", "x y w h" of
# its content in screen pixels; with "urgent" or "focused", "true" or
# "false". Nothing where no window matches.
sway_window() {  # REGEX rect|urgent|focused
  sway_msg -t get_tree | python3 -c '
import json, re, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("pid") and re.search(sys.argv[1], n.get("name") or ""):
        r, w = n["rect"], n["window_rect"]
        fields = {"rect": (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]),
                  "urgent": (str(n.get("urgent", False)).lower(),),
                  "focused": (str(n.get("focused", False)).lower(),)}
        print(*fields[sys.argv[2]])
        break
' "$1" "$2"
}
sway_rect() { sway_window "$1" rect; }
# Whether sway marks the window as wanting attention (its border red).
sway_urgent() { sway_window "$1" urgent; }
# Whether that window has the keyboard ("true" or "false").
sway_focused() { sway_window "$1" focused; }

lock_panes() {
  local wx wy ww wh
  read -r wx wy ww wh <<<"$(sway_rect 'Quorvane$')"
  local right=$((wx + ww)) bottom=$((wy + wh)) out=() dark
  shot "$1"
  # A pane that is on shows its dark text, one that is off is blank.
  for pane in "24x12+$((right - 139))+$((bottom - 17))" "28x12+$((right - 101))+$((bottom - 17))"; do
    dark=$(convert "$work/$1.png" -crop "$pane" +repage -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
    if [ "$dark" -ge 15 ]; then out+=(on); else out+=(off); fi
  done
  echo "${out[*]}"
}

expect_lock_panes() {
  panes_are() { seen=$(lock_panes "$1"); [ "$seen" = "$2" ]; }
  wait_for 3 "$1: the CAP and NUM panes to be '$2'" panes_are "$1" "$2"
}
