#!/usr/bin/env bash
# The running animation as the user's machine pays for it: the real program
# under Xvfb, its window sized to the screen and "g" typed, next to
# present_only, a Qt program that only presents a prebuilt image of the same
# size at 100 Hz. Each run gets an X server of its own, so the server's CPU
# time is that run's alone.
#
#   bench/end_to_end.sh [build-dir]        (default: build-bench)
#
# With VNC=1 (the default when Xvnc and vncviewer are there) each size is
# run once more under Xvnc, a remote desktop with a real viewer connected
# from an Xvfb of its own: Xvnc's CPU, the viewer's and the bytes a second
# Xvnc sends it, and whether the viewer's picture still changes.
#
# With WAYLAND=1 (the default when sway is there) each size is run once more
# on Wayland: sway, nested through wlroots' X11 backend in an Xvfb of its
# own with the pixman renderer, as an unprivileged user of its own when run
# as root (sway refuses root); "g" comes as a real key through that Xvfb.
# The compositor's CPU is sway's and its Xvfb's together.
#
# Beside ours in every round runs changed_rects ("qt_changed" in the tables),
# the peer to beat: the scene written by hand with QPainter in a Qt main
# window, repainting only what each tick changed (the spokes' box every
# 10 ms, the bands every 150 ms), also started by "g".
#
# Then the start-up: every program (ours, COMPARE's, present_only and
# main_window, a plain Qt main window with our menus, tool bar and status
# bar drawing the scene with QPainter) is started STARTS times in turn, each
# on a fresh Xvfb, and timed from the moment before it is spawned to the
# wall-clock time of its first presented frame, which each prints on stderr.
#
# Environment: SECONDS_MEASURED (10), ROUNDS (1; each round runs both
# programs at both sizes, alternating), SIZES ("1280x720 1920x1050"),
# DISPLAY_NUMBER (85), IDLE_SECONDS (3: our program measured before "g"),
# COMPARE (another build of the program, e.g. of an earlier commit, run as
# a third row "compare" in each round, for a before/after in one run),
# STARTS (5: starts of each program for the start-up table), STARTUP_ONLY
# (1: the start-up table alone), STARTUP_ALSO (further programs, separated
# by spaces, for the start-up table only: rows also1, also2...), X11 (0:
# leave out the runs under Xvfb), PEERS (0: run only ours and COMPARE's, as
# for a long look at memory).
# Needs Xvfb and xdotool. Figures only; it never fails on a slow result.
set -euo pipefail

build=${1:-build-bench}
ours="$build/quorvane"
peer="$build/bench/present_only"
main_window="$build/bench/main_window"
qt_peer="$build/bench/changed_rects"
for exe in "$ours" "$peer" "$main_window" "$qt_peer"; do
  [[ -x $exe ]] || { echo "end_to_end: $exe not built (cmake --build $build --target quorvane present_only main_window changed_rects)" >&2; exit 2; }
done
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "end_to_end: needs Xvfb and xdotool" >&2; exit 2; }

compare=${COMPARE:-}
[[ -z $compare || -x $compare ]] || { echo "end_to_end: COMPARE=$compare is not a program" >&2; exit 2; }
measured=${SECONDS_MEASURED:-10}
rounds=${ROUNDS:-1}
sizes=${SIZES:-"1280x720 1920x1050"}
display=":${DISPLAY_NUMBER:-85}"
viewer_display=":$((${DISPLAY_NUMBER:-85} + 1))"
rfb_port=$((5900 + ${DISPLAY_NUMBER:-85}))
wayland=${WAYLAND:-auto}
if [[ $wayland == auto ]]; then
  wayland=0
  command -v sway > /dev/null && command -v runuser > /dev/null && wayland=1
fi
sway_user=quorvane-bench
vnc=${VNC:-auto}
if [[ $vnc == auto ]]; then
  vnc=0
  command -v Xvnc > /dev/null && command -v vncviewer > /dev/null && command -v ss > /dev/null && vnc=1
fi
idle_seconds=${IDLE_SECONDS:-3}
x11=${X11:-1}
peers=${PEERS:-1}
starts=${STARTS:-5}
startup_only=${STARTUP_ONLY:-0}
startup_also=${STARTUP_ALSO:-}
hz=$(getconf CLK_TCK)
scratch=$(mktemp -d /tmp/end_to_end.XXXXXX)
xpid=""
apid=""
vpid=""
vxpid=""
spid=""
cleanup() {
  [[ -n $spid ]] && kill "$spid" 2> /dev/null || true
  [[ -n $apid ]] && kill "$apid" 2> /dev/null && wait "$apid" 2> /dev/null || true
  [[ -n $vpid ]] && kill "$vpid" 2> /dev/null && wait "$vpid" 2> /dev/null || true
  [[ -n $vxpid ]] && kill "$vxpid" 2> /dev/null && wait "$vxpid" 2> /dev/null || true
  [[ -n $xpid ]] && kill "$xpid" 2> /dev/null && wait "$xpid" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

now() { date +%s.%N; }
# User plus system CPU time of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
peak_rss_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
percent() { awk -v d="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * d / hz / s }'; }

wait_for_display() {
  for _ in $(seq 100); do
    DISPLAY=$1 xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "end_to_end: X server $1 did not start" >&2
  exit 1
}
# An X server resets itself when its last client leaves, as the probe above
# does; a program started meanwhile waits for the reset (30-40 ms on Xvfb).
settle_x() { sleep 0.5; }
# The program's X server: Xvfb, or with "vnc" Xvnc and a viewer connected
# to it from an Xvfb of its own.
start_x() {
  if [[ ${3:-xvfb} == vnc ]]; then
    Xvnc "$display" -geometry "${1}x${2}" -depth 24 -SecurityTypes None -localhost -rfbport "$rfb_port" \
      -nolisten tcp -AlwaysShared > "$scratch/xvnc.log" 2>&1 &
    xpid=$!
    wait_for_display "$display"
    Xvfb "$viewer_display" -screen 0 "$(($1 + 64))x$(($2 + 64))x24" -nolisten tcp > "$scratch/xvfb-viewer.log" 2>&1 &
    vxpid=$!
    wait_for_display "$viewer_display"
    DISPLAY=$viewer_display vncviewer -Shared "localhost::$rfb_port" > "$scratch/viewer.log" 2>&1 &
    vpid=$!
    for _ in $(seq 100); do
      [[ -n $(rfb_socket) ]] && return 0
      sleep 0.05
    done
    echo "end_to_end: the viewer did not connect to Xvnc" >&2
    exit 1
  fi
  if [[ ${3:-xvfb} == sway ]]; then
    start_sway "$1" "$2"
    return
  fi
  Xvfb "$display" -screen 0 "${1}x${2}x24" -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
  xpid=$!
  wait_for_display "$display"
}

# Runs a command as sway's user in its session, its pid written to a file
# first (runuser stays in between).
as_sway_user() {
  local pidfile=$1
  shift
  local run=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$sway_home" XDG_RUNTIME_DIR="$sway_runtime"
    LANG="${LANG:-C.UTF-8}" "$@")
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u "$sway_user" -- sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "${run[@]}"
  else
    sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "${run[@]}"
  fi
}
# sway on an Xvfb of its own ($xpid: sway; $vxpid: its Xvfb).
start_sway() {
  if [[ $(id -u) -eq 0 ]] && ! id "$sway_user" > /dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$sway_user" 2> /dev/null ||
      id "$sway_user" > /dev/null
  fi
  chmod 711 "$scratch"
  sway_runtime="$scratch/sway-runtime-$1x$2.$RANDOM"
  sway_home="$scratch/sway-home-$1x$2.$RANDOM"
  mkdir -m 700 "$sway_runtime"
  mkdir -m 755 "$sway_home"
  [[ $(id -u) -ne 0 ]] || chown "$sway_user:" "$sway_runtime" "$sway_home"
  Xvfb "$display" -screen 0 "${1}x${2}x24" -nolisten tcp -ac > "$scratch/xvfb-sway.log" 2>&1 &
  vxpid=$!
  wait_for_display "$display"
  printf 'output X11-1 resolution %sx%s position 0 0\nxwayland disable\nfocus_follows_mouse no\ndefault_border none\n' \
    "$1" "$2" > "$sway_home/sway.config"
  as_sway_user "$sway_home/sway.pid" DISPLAY="$display" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
    sway -c "$sway_home/sway.config" > "$scratch/sway.log" 2>&1 &
  spid=$!
  wayland_display=""
  for _ in $(seq 100); do
    wayland_display=$(find "$sway_runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -printf '%f\n' 2> /dev/null |
      head -n 1)
    [[ -n $wayland_display && -s $sway_home/sway.pid ]] && break
    sleep 0.1
  done
  [[ -n $wayland_display ]] || { echo "end_to_end: sway did not start: $(tail -n 3 "$scratch/sway.log")" >&2; exit 1; }
  xpid=$(cat "$sway_home/sway.pid")
}
# The viewer's connection as Xvnc sees it, and the bytes Xvnc has sent on it.
rfb_socket() { ss -tinH state established "( sport = :$rfb_port )" 2> /dev/null; }
rfb_bytes() { rfb_socket | grep -o 'bytes_acked:[0-9]*' | head -n 1 | cut -d: -f2; }
viewer_shot() { DISPLAY=$viewer_display import -window root "$1" 2> /dev/null; }
stop() {
  kill "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}

# Per-second report lines between two line numbers of a log, averaged:
# prints "ticks_per_s paints_per_s frames_per_s copied_per_s pixels_flushed_per_s"
# (present_only presents the whole screen, w x h, with every paint).
rates() {
  local log=$1 from=$2 to=$3 kind=$4 area=$5
  sed -n "$((from + 1)),${to}p" "$log" | awk -v kind="$kind" -v area="$area" '
    kind == "ours" && /^quorvane diagnostics: [0-9.]+ s:/ {
      s += $3
      for (i = 1; i <= NF; ++i) {
        if ($i ~ /^200=/) { split($i, a, "="); t += a[2] + 0 }
        if ($i == "paints") p += $(i + 1) + 0
        if ($i == "presented") f += $(i + 1) + 0
        if ($i == "(copied") c += $(i + 1) + 0
        if ($i == "flushed") x += $(i + 1) + 0
      }
      if (kind == "ours" && /pixels flushed/) seen = 1
    }
    kind == "qt" && /^changed_rects: [0-9.]+ s:/ { s += $2; t += $5 + 0; p += $7 + 0; f += $7 + 0; c += $7 + 0; x += $9 + 0; seen = 1 }
    kind == "peer" && /^present_only: [0-9.]+ s:/ { s += $2; t += $5 + 0; p += $7 + 0; f += $7 + 0; c += $7 + 0; x += ($7 + 0) * area; seen = 1 }
    END {
      if (s > 0) printf "%.1f %.1f %.1f %.1f %s", t / s, p / s, f / s, c / s, seen ? sprintf("%.0f", x / s) : "-"
      else printf "- - - - -"
    }'
}

results="$scratch/results"
: > "$results"

# A program started on a fresh Xvfb: the milliseconds from just before its
# spawn to the wall-clock time of its first presented frame ("-" when none
# came within 10 s).
first_frame_ms() {
  local exe=$1 w=$2 h=$3 log="$scratch/start.log"
  start_x "$w" "$h"
  settle_x
  local t0
  t0=$(now)
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" QUORVANE_DIAGNOSTICS=1 DISPLAY=$display \
    "$exe" 2> "$log" > /dev/null &
  apid=$!
  for _ in $(seq 500); do
    grep -q "first frame presented at" "$log" && break
    sleep 0.02
  done
  stop "$apid"; apid=""
  stop "$xpid"; xpid=""
  grep -q "first frame presented at" "$log" ||
    echo "end_to_end: no first frame from $exe within 10 s: $(tail -n 2 "$log" | tr '\n' ' ')" >&2
  awk -v t0="$t0" '/first frame presented at/ { printf "%.0f", 1000 * ($NF - t0); found = 1; exit }
    END { if (!found) printf "-" }' "$log"
}

# The start-up table: each program started in turn, STARTS times, after one
# start of each that is not counted (it fills the file cache).
startup_table() {
  local names=(quorvane present_only main_window) exes=("$ours" "$peer" "$main_window")
  [[ -n $compare ]] && { names=(quorvane compare present_only main_window); exes=("$ours" "$compare" "$peer" "$main_window"); }
  local also n=0
  for also in $startup_also; do
    [[ -x $also ]] || { echo "end_to_end: STARTUP_ALSO: $also is not a program" >&2; exit 2; }
    names+=("also$((++n))"); exes+=("$also")
    echo "also$n: $also"
  done
  echo "First frame: ms from spawning the program on a fresh Xvfb to its first presented frame; $starts starts"
  echo "of each program in turn, after one start of each not counted"
  printf "%-10s %-13s %6s %6s %6s   %s\n" size program min median max "each start"
  local size w h i round
  for size in $sizes; do
    w=${size%x*}
    h=${size#*x}
    local -A times=()
    for i in "${!exes[@]}"; do first_frame_ms "${exes[$i]}" "$w" "$h" > /dev/null; done
    for round in $(seq "$starts"); do
      for i in "${!exes[@]}"; do times[$i]+="$(first_frame_ms "${exes[$i]}" "$w" "$h") "; done
    done
    for i in "${!exes[@]}"; do
      echo "${times[$i]}" | awk -v size="$size" -v name="${names[$i]}" '{
        n = 0
        for (f = 1; f <= NF; ++f) if ($f != "-") v[++n] = $f + 0
        for (a = 1; a <= n; ++a) for (b = a + 1; b <= n; ++b) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
        if (n) printf "%-10s %-13s %6d %6s %6d   %s\n", size, name, v[1],
          (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2), v[n], $0
        else printf "%-10s %-13s %6s %6s %6s   %s\n", size, name, "-", "-", "-", $0
      }' | tee -a "$results.startup"
    done
    unset times
  done
  echo "Median first frame against main_window's, this run:"
  awk '$3 != "-" { median[$1 " " $2] = $4; row[++n] = $1 " " $2 }
    END {
      for (i = 1; i <= n; ++i) {
        split(row[i], part, " ")
        base = median[part[1] " main_window"]
        if (base > 0 && part[2] != "main_window")
          printf "  %-10s %-13s %.2f (%s / %s ms)\n", part[1], part[2], median[row[i]] / base, median[row[i]], base
      }
    }' "$results.startup"
}

run_one() {
  local kind=$1 w=$2 h=$3 server=${4:-xvfb} log="$scratch/$1-$2x$3-${4:-xvfb}.log"
  start_x "$w" "$h" "$server"
  [[ $server == sway ]] || settle_x
  local t0
  t0=$(now)
  local exe=$peer
  [[ $kind == ours ]] && exe=$ours
  [[ $kind == compare ]] && exe=$compare
  [[ $kind == qt ]] && exe=$qt_peer
  local win=""
  if [[ $server == sway ]]; then
    # sway tiles the window over the whole output.
    log="$sway_home/$kind.log"
    as_sway_user "$sway_home/app.pid" WAYLAND_DISPLAY="$wayland_display" QT_QPA_PLATFORM=wayland \
      QUORVANE_DIAGNOSTICS=1 "$(realpath "$exe")" 2> "$log" > /dev/null &
    for _ in $(seq 100); do
      grep -q "first frame presented" "$log" 2> /dev/null && break
      sleep 0.1
    done
    apid=$(cat "$sway_home/app.pid")
  else
    if [[ $kind != peer ]]; then
      # A home of its own: the program's settings land in the scratch folder.
      HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" QUORVANE_DIAGNOSTICS=1 DISPLAY=$display \
        "$exe" 2> "$log" > /dev/null &
    else
      DISPLAY=$display "$peer" 2> "$log" > /dev/null &
    fi
    apid=$!
    win=$(DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --pid "$apid" | head -n 1)
    [[ -n $win ]] || { echo "end_to_end: no window from $kind" >&2; exit 1; }
    DISPLAY=$display xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" "$w" "$h" 2> /dev/null || true
  fi
  sleep 1

  local idle="-"
  if [[ $kind != peer ]]; then
    local c0 i0 c1 i1
    c0=$(cpu_ticks "$apid"); i0=$(now)
    sleep "$idle_seconds"
    c1=$(cpu_ticks "$apid"); i1=$(now)
    idle=$(percent $((c1 - c0)) "$(awk -v a="$i0" -v b="$i1" 'BEGIN { print b - a }')")
    if [[ -n $win ]]; then
      DISPLAY=$display xdotool windowfocus --sync "$win" key g
    else
      DISPLAY=$display xdotool key g
    fi
  fi
  sleep 1.5  # the animation settles; the first report after "g" is left out
  local from to p0 x0 s0 p1 x1 s1
  from=$(wc -l < "$log")
  local r0 r1
  r0=$(rss_mb "$apid")
  local v0=0 v1=0 b0=0 b1=0
  if [[ $server == vnc ]]; then
    viewer_shot "$scratch/shot-a.png"
    v0=$(cpu_ticks "$vpid"); b0=$(rfb_bytes)
  fi
  [[ $server == sway ]] && v0=$(cpu_ticks "$vxpid")
  p0=$(cpu_ticks "$apid"); x0=$(cpu_ticks "$xpid"); s0=$(now)
  sleep "$measured"
  p1=$(cpu_ticks "$apid"); x1=$(cpu_ticks "$xpid"); s1=$(now)
  [[ $server == vnc ]] && { v1=$(cpu_ticks "$vpid"); b1=$(rfb_bytes); }
  [[ $server == sway ]] && v1=$(cpu_ticks "$vxpid")
  r1=$(rss_mb "$apid")
  to=$(wc -l < "$log")
  local span rss first name
  span=$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')
  rss=$(peak_rss_mb "$apid")
  local changes="-"
  if [[ $server == vnc ]]; then
    # The viewer still shows the animation: its picture changes. The scene
    # repeats every 300 ms, so a few captures at odd intervals.
    changes=no
    for shot in b c d; do
      sleep 0.07
      viewer_shot "$scratch/shot-$shot.png"
      cmp -s "$scratch/shot-a.png" "$scratch/shot-$shot.png" || changes=yes
    done
    [[ -s $scratch/shot-a.png && -s $scratch/shot-b.png ]] || changes="?"
    stop "$vpid"; vpid=""
    stop "$vxpid"; vxpid=""
  fi
  stop "$apid"; apid=""
  if [[ $server == sway ]]; then
    stop "$spid"; spid=""
    kill "$xpid" 2> /dev/null || true
    stop "$vxpid"; vxpid=""
    xpid=""
  fi
  stop "$xpid"; xpid=""
  first=$(awk -v t0="$t0" '/first frame presented at/ { printf "%.0f", 1000 * ($NF - t0); exit }' "$log")
  read -r ticks paints frames copied flushed <<< \
    "$(rates "$log" "$from" "$to" "$(case $kind in peer | qt) echo "$kind" ;; *) echo ours ;; esac)" $((w * h)))"
  name=$(case $kind in ours) echo quorvane ;; compare) echo compare ;; qt) echo qt_changed ;; *) echo present_only ;; esac)
  local pc xc
  pc=$(percent $((p1 - p0)) "$span"); xc=$(percent $((x1 - x0)) "$span")
  if [[ $server == sway ]]; then
    local vc
    vc=$(percent $((v1 - v0)) "$span")
    printf "%-10s %-13s %7s %7s %7s %7s %8s %10s %15s\n" "${w}x${h}" "$name" "$pc" "$xc" "$vc" \
      "$(awk -v a="$pc" -v b="$xc" -v c="$vc" 'BEGIN { printf "%.1f", a + b + c }')" "$frames" \
      "$(awk -v x="$flushed" -v a=$((w * h)) 'BEGIN { if (x == "-") print "-"; else printf "%.1f", 100 * x / (a * 100) }')" \
      "$r0 -> $r1" | tee -a "$results.sway"
    return
  fi
  if [[ $server == vnc ]]; then
    printf "%-10s %-13s %7s %9s %7s %9s %10s %8s %8s\n" "${w}x${h}" "$name" "$pc" "$xc" \
      "$(percent $((v1 - v0)) "$span")" "$(awk -v b=$((b1 - b0)) -v s="$span" 'BEGIN { printf "%.0f", b / 1024 / s }')" \
      "$(awk -v x="$flushed" -v a=$((w * h)) 'BEGIN { if (x == "-") print "-"; else printf "%.1f", 100 * x / (a * 100) }')" \
      "$frames" "$changes" | tee -a "$results.vnc"
    return
  fi
  printf "%-10s %-13s %7s %7s %7s %9s %8s %8s %8s %8s %8s %7s %8s %8s %15s\n" "${w}x${h}" "$name" \
    "$pc" "$xc" "$(awk -v a="$pc" -v b="$xc" 'BEGIN { printf "%.1f", a + b }')" "$idle" \
    "$ticks" "$paints" "$frames" "$copied" \
    "$(awk -v x="$flushed" 'BEGIN { if (x == "-") print "-"; else printf "%.2f", x / 1e6 }')" \
    "$(awk -v x="$flushed" -v a=$((w * h)) 'BEGIN { if (x == "-") print "-"; else printf "%.1f", 100 * x / (a * 100) }')" \
    "${first:--}" "$rss" "$r0 -> $r1" | tee -a "$results"
}

# Every round at every size: ours, the older build to compare with (if
# any) and present_only, one after another, on the display kind given
# (X11 under Xvfb unless sway or vnc).
all_rounds() {
  local round size w h
  for round in $(seq "$rounds"); do
    for size in $sizes; do
      w=${size%x*}
      h=${size#*x}
      run_one ours "$w" "$h" "$@"
      [[ $peers == 1 ]] && run_one qt "$w" "$h" "$@"
      [[ -n $compare ]] && run_one compare "$w" "$h" "$@"
      [[ $peers == 1 ]] && run_one peer "$w" "$h" "$@"
      true
    done
  done
}

echo "end_to_end: $(uptime)"
: > "$results.startup"
startup_table
echo "end_to_end: $(uptime)"
[[ $startup_only == 1 ]] && exit 0
echo
echo "CPU as % of one core over ${measured} s of animation; ticks are the 10 ms timer's; sum% is the"
echo "process and the X server together; Mpx/s the device pixels handed to the X server to flush a second,"
echo "flush% that as a share of the window's area 100 times a second (present_only: the whole screen)"
printf "%-10s %-13s %7s %7s %7s %9s %8s %8s %8s %8s %8s %7s %8s %8s %15s\n" size program "cpu%" "X cpu%" "sum%" \
  "idle cpu%" "ticks/s" "paints/s" "frames/s" "copied/s" "Mpx/s" "flush%" "first ms" "peak MB" "RSS MB measured"
: > "$results.vnc"
[[ $x11 == 1 ]] && all_rounds
: > "$results.sway"
if [[ $wayland == 1 ]]; then
  echo
  echo "On Wayland, sway nested in an Xvfb of its own: CPU as % of one core of the process, sway, sway's Xvfb"
  echo "and the three together"
  printf "%-10s %-13s %7s %7s %7s %7s %8s %10s %15s\n" size program "cpu%" "sway%" "Xvfb%" "sum%" "frames/s" "flush%" \
    "RSS MB measured"
  all_rounds sway
fi
if [[ $vnc == 1 ]]; then
  echo
  echo "Under Xvnc with vncviewer connected (from an Xvfb of its own): CPU as % of one core; KB/s what"
  echo "Xvnc sent the viewer; changes: the viewer's picture differs between the start and the end"
  printf "%-10s %-13s %7s %9s %7s %9s %10s %8s %8s\n" size program "cpu%" "Xvnc cpu%" "viewer%" "KB/s" "flush%" \
    "frames/s" changes
  all_rounds vnc
fi

echo
echo "Ratios to present_only (medians over rounds), this run:"
for size in $sizes; do
  awk -v size="$size" '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == size && $2 == "quorvane" { oc[++no] = $3; ox[no] = $4; os[no] = $5 }
    $1 == size && $2 == "compare" { cc[++nc] = $3; cx[nc] = $4; cs[nc] = $5 }
    $1 == size && $2 == "present_only" { pc[++np] = $3; px[np] = $4; ps[np] = $5 }
    function ratio(v, base) { return base > 0 ? sprintf("%.2f (%.1f%% / %.1f%%)", v / base, v, base) : "-" }
    function line(name, cpuv, xv, sv, n) {
      printf "  %-10s %-9s process CPU %s, X server CPU %s, sum %s\n", size, name,
        ratio(median(cpuv, n), b), ratio(median(xv, n), d), ratio(median(sv, n), e)
    }
    END {
      if (!np) exit
      b = median(pc, np); d = median(px, np); e = median(ps, np)
      if (no) line("quorvane", oc, ox, os, no)
      if (nc) line("compare", cc, cx, cs, nc)
    }' "$results"
  [[ -s $results.sway ]] && awk -v size="$size" '
    $1 == size && $2 == "present_only" { ps = $6 }
    $1 == size && ($2 == "quorvane" || $2 == "compare") { name[++n] = $2; v[n] = $6 }
    END {
      for (i = 1; i <= n; ++i)
        printf "  %-10s %-9s on Wayland: process, sway and its Xvfb together %s\n", size, name[i],
          (ps > 0 ? sprintf("%.2f (%.1f%% / %.1f%%)", v[i] / ps, v[i], ps) : "-")
    }' "$results.sway"
  [[ -s $results.vnc ]] && awk -v size="$size" '
    $1 == size && $2 == "present_only" { pv = $4; pn = $5; pb = $6 }
    $1 == size && ($2 == "quorvane" || $2 == "compare") { name[++n] = $2; v[n] = $4; vw[n] = $5; kb[n] = $6 }
    END {
      for (i = 1; i <= n; ++i)
        printf "  %-10s %-9s under Xvnc: Xvnc CPU %s, viewer CPU %s, bytes/s %s\n", size, name[i],
          (pv > 0 ? sprintf("%.2f (%.1f%% / %.1f%%)", v[i] / pv, v[i], pv) : "-"),
          (pn > 0 ? sprintf("%.2f (%.1f%% / %.1f%%)", vw[i] / pn, vw[i], pn) : "- (" vw[i] "% / " pn "%)"),
          (pb > 0 ? sprintf("%.2f (%s / %s KB/s)", kb[i] / pb, kb[i], pb) : "- (" kb[i] " / " pb " KB/s)")
    }' "$results.vnc"
done
echo
echo "Ratios to qt_changed, the hand-written Qt peer (medians over rounds), this run:"
for size in $sizes; do
  for file in "$results" "$results.sway" "$results.vnc"; do
    [[ -s $file ]] || continue
    # Columns: X11 process 3, X server 4, sum 5; sway process 3, sum 6;
    # Xvnc process 3, Xvnc 4.
    awk -v size="$size" -v kind="$(case $file in *.sway) echo sway ;; *.vnc) echo vnc ;; *) echo x11 ;; esac)" '
      function median(v, n,   i, j, t) {
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      }
      function ratio(v, base) { return base > 0 ? sprintf("%.2f (%.1f%% / %.1f%%)", v / base, v, base) : "-" }
      $1 != size { next }
      {
        server = kind == "sway" ? $4 + $5 : $4
        sum = kind == "x11" ? $5 : (kind == "sway" ? $6 : $3 + $4)
      }
      $2 == "quorvane" { op[++no] = $3; ox[no] = server; os[no] = sum }
      $2 == "compare" { cp[++nc] = $3; cx[nc] = server; cs[nc] = sum }
      $2 == "qt_changed" { qp[++nq] = $3; qx[nq] = server; qs[nq] = sum }
      END {
        if (!nq) exit
        p = median(qp, nq); x = median(qx, nq); t = median(qs, nq)
        label = kind == "x11" ? "X server" : (kind == "sway" ? "sway+Xvfb" : "Xvnc")
        if (no) printf "  %-10s %-9s %-5s process %s, %s %s, sum %s\n", size, "quorvane", kind,
          ratio(median(op, no), p), label, ratio(median(ox, no), x), ratio(median(os, no), t)
        if (nc) printf "  %-10s %-9s %-5s process %s, %s %s, sum %s\n", size, "compare", kind,
          ratio(median(cp, nc), p), label, ratio(median(cx, nc), x), ratio(median(cs, nc), t)
      }' "$file"
  done
done
echo "end_to_end: $(uptime)"
