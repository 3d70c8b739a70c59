#!/usr/bin/env bash
# The running animation as the user's machine pays for it: the real program
# under Xvfb, its window sized to the screen and "g" typed, next to
# present_only, a Qt program that only presents a prebuilt image of the same
# size at 100 Hz. Each run gets an X server of its own, so the server's CPU
# time is that run's alone.
#
#   bench/end_to_end.sh [build-dir]        (default: build-bench)
#
# Environment: SECONDS_MEASURED (10), ROUNDS (1; each round runs both
# programs at both sizes, alternating), SIZES ("1280x720 1920x1080"),
# DISPLAY_NUMBER (85), IDLE_SECONDS (3: our program measured before "g"),
# COMPARE (another build of the program, e.g. of an earlier commit, run as
# a third row "compare" in each round, for a before/after in one run).
# Needs Xvfb and xdotool. Figures only; it never fails on a slow result.
set -euo pipefail

build=${1:-build-bench}
ours="$build/quorvane"
peer="$build/bench/present_only"
for exe in "$ours" "$peer"; do
  [[ -x $exe ]] || { echo "end_to_end: $exe not built (cmake --build $build --target quorvane present_only)" >&2; exit 2; }
done
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "end_to_end: needs Xvfb and xdotool" >&2; exit 2; }

compare=${COMPARE:-}
[[ -z $compare || -x $compare ]] || { echo "end_to_end: COMPARE=$compare is not a program" >&2; exit 2; }
measured=${SECONDS_MEASURED:-10}
rounds=${ROUNDS:-1}
sizes=${SIZES:-"1280x720 1920x1080"}
display=":${DISPLAY_NUMBER:-85}"
idle_seconds=${IDLE_SECONDS:-3}
hz=$(getconf CLK_TCK)
scratch=$(mktemp -d /tmp/end_to_end.XXXXXX)
xpid=""
apid=""
cleanup() {
  [[ -n $apid ]] && kill "$apid" 2> /dev/null && wait "$apid" 2> /dev/null || true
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

start_x() {
  Xvfb "$display" -screen 0 "${1}x${2}x24" -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    DISPLAY=$display xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "end_to_end: Xvfb $display did not start" >&2
  exit 1
}
stop() {
  kill "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}

# Per-second report lines between two line numbers of a log, averaged:
# prints "ticks_per_s paints_per_s frames_per_s".
rates() {
  local log=$1 from=$2 to=$3 kind=$4
  sed -n "$((from + 1)),${to}p" "$log" | awk -v kind="$kind" '
    kind == "ours" && /^quorvane diagnostics: [0-9.]+ s:/ {
      s += $3
      for (i = 1; i <= NF; ++i) {
        if ($i ~ /^200=/) { split($i, a, "="); t += a[2] + 0 }
        if ($i == "paints") p += $(i + 1) + 0
        if ($i == "presented") f += $(i + 1) + 0
      }
    }
    kind == "peer" && /^present_only: [0-9.]+ s:/ { s += $2; t += $5 + 0; p += $7 + 0; f += $7 + 0 }
    END { if (s > 0) printf "%.1f %.1f %.1f", t / s, p / s, f / s; else printf "- - -" }'
}

results="$scratch/results"
: > "$results"

run_one() {
  local kind=$1 w=$2 h=$3 log="$scratch/$1-$2x$3.log"
  start_x "$w" "$h"
  local t0
  t0=$(now)
  if [[ $kind == ours || $kind == compare ]]; then
    local exe=$ours
    [[ $kind == compare ]] && exe=$compare
    # A home of its own: the program's settings land in the scratch folder.
    HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" QUORVANE_DIAGNOSTICS=1 DISPLAY=$display \
      "$exe" 2> "$log" > /dev/null &
  else
    DISPLAY=$display "$peer" 2> "$log" > /dev/null &
  fi
  apid=$!
  local win
  win=$(DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --pid "$apid" | head -n 1)
  [[ -n $win ]] || { echo "end_to_end: no window from $kind" >&2; exit 1; }
  DISPLAY=$display xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" "$w" "$h" 2> /dev/null || true
  sleep 1

  local idle="-"
  if [[ $kind != peer ]]; then
    local c0 i0 c1 i1
    c0=$(cpu_ticks "$apid"); i0=$(now)
    sleep "$idle_seconds"
    c1=$(cpu_ticks "$apid"); i1=$(now)
    idle=$(percent $((c1 - c0)) "$(awk -v a="$i0" -v b="$i1" 'BEGIN { print b - a }')")
    DISPLAY=$display xdotool windowfocus --sync "$win" key g
  fi
  sleep 1.5  # the animation settles; the first report after "g" is left out
  local from to p0 x0 s0 p1 x1 s1
  from=$(wc -l < "$log")
  local r0 r1
  r0=$(rss_mb "$apid")
  p0=$(cpu_ticks "$apid"); x0=$(cpu_ticks "$xpid"); s0=$(now)
  sleep "$measured"
  p1=$(cpu_ticks "$apid"); x1=$(cpu_ticks "$xpid"); s1=$(now)
  r1=$(rss_mb "$apid")
  to=$(wc -l < "$log")
  local span rss first
  span=$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')
  rss=$(peak_rss_mb "$apid")
  stop "$apid"; apid=""
  stop "$xpid"; xpid=""
  first=$(awk -v t0="$t0" '/first frame presented at/ { printf "%.0f", 1000 * ($NF - t0); exit }' "$log")
  read -r ticks paints frames <<< "$(rates "$log" "$from" "$to" "$([[ $kind == peer ]] && echo peer || echo ours)")"
  printf "%-10s %-13s %7s %7s %9s %8s %8s %8s %8s %9s %15s\n" "${w}x${h}" \
    "$(case $kind in ours) echo quorvane ;; compare) echo compare ;; *) echo present_only ;; esac)" \
    "$(percent $((p1 - p0)) "$span")" "$(percent $((x1 - x0)) "$span")" "$idle" \
    "$ticks" "$paints" "$frames" "${first:--}" "$rss" "$r0 -> $r1" | tee -a "$results"
}

echo "end_to_end: $(uptime)"
echo "CPU as % of one core over ${measured} s of animation; ticks are the 10 ms timer's"
printf "%-10s %-13s %7s %7s %9s %8s %8s %8s %8s %9s %15s\n" size program "cpu%" "X cpu%" "idle cpu%" "ticks/s" \
  "paints/s" "frames/s" "first ms" "peak MB" "RSS MB measured"
for round in $(seq "$rounds"); do
  for size in $sizes; do
    w=${size%x*}
    h=${size#*x}
    run_one ours "$w" "$h"
    [[ -n $compare ]] && run_one compare "$w" "$h"
    run_one peer "$w" "$h"
  done
done

echo
echo "Ratios to present_only (medians over rounds), this run:"
for size in $sizes; do
  awk -v size="$size" '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == size && $2 == "quorvane" { oc[++no] = $3; ox[no] = $4 }
    $1 == size && $2 == "compare" { cc[++nc] = $3; cx[nc] = $4 }
    $1 == size && $2 == "present_only" { pc[++np] = $3; px[np] = $4 }
    function line(name, cpuv, xv, n,   a, c, cpu, xs) {
      a = median(cpuv, n); c = median(xv, n)
      cpu = "-"; xs = "-"
      if (b > 0) cpu = sprintf("%.2f (%.1f%% / %.1f%%)", a / b, a, b)
      if (d > 0) xs = sprintf("%.2f (%.1f%% / %.1f%%)", c / d, c, d)
      printf "  %-10s %-9s process CPU %s, X server CPU %s\n", size, name, cpu, xs
    }
    END {
      if (!np) exit
      b = median(pc, np); d = median(px, np)
      if (no) line("quorvane", oc, ox, no)
      if (nc) line("compare", cc, cx, nc)
    }' "$results"
done
echo "end_to_end: $(uptime)"
