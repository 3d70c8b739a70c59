#!/usr/bin/env bash
# What a screen reader hears, from a live AT-SPI bus under openbox: the menu
# items named without access-key markers and key text, each with its key;
# the Edit items not sensitive before any menu was opened; every toolbar
# button named (Print too); the view a canvas named by the caption; then
# with the toolbar dragged out, the floating bar a tool bar of the program
# while the frame stays the active window. Prints both trees.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
for tool in dbus-run-session openbox; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing: run scripts/install-deps.sh"

start_user_session 1600x1000
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 "openbox" wm_ready

# Everything that talks to the bus runs inside one private session bus.
export here program out=$work
dbus-run-session -- bash -c '
  set -euo pipefail
  # The helpers, with a scratch directory of their own; the trees go to $out.
  source "$here/session.sh"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$out/program.log" 2>&1 &
  pids+=($!)
  window "Quorvane$" >/dev/null
  # The tree once the frame is the active window and its view has the keys.
  settled_tree() {
    /usr/bin/python3 "$here/a11y_tree.py" "$(scaled 20)" >"$out/$1.txt" &&
      grep -q "^  frame .* \[active" "$out/$1.txt" && grep -q "focused" "$out/$1.txt"
  }
  wait_for 20 "the frame active with its view focused on the bus" settled_tree docked
  read -r ox oy <<<"$(settled_origin docked 20)"
  drag $((ox + 4)) $((oy - 14)) $((ox + 600)) $((oy + 300))
  floats() { xdotool search --onlyvisible --name "^도구 모음$" >/dev/null 2>&1; }
  wait_for 10 "the toolbar to float" floats
  floating_tree() {
    /usr/bin/python3 "$here/a11y_tree.py" "$(scaled 20)" >"$out/floating.txt" && grep -q "^  tool bar" "$out/floating.txt"
  }
  wait_for 20 "the floating toolbar on the bus" floating_tree
' 2>"$work/bus.log" || { cat "$work/bus.log"; fail "reading the accessible tree failed"; }

echo "== docked"
cat "$work/docked.txt"
echo "== floating"
cat "$work/floating.txt"

# expect TREE REGEX WHAT: a line of the tree matches.
expect() { grep -qE "$2" "$work/$1.txt" || fail "$1: $3 (no line matches '$2')"; }
for tree in docked floating; do
  expect $tree '^    menu bar' "no menu bar"
  expect $tree 'menu item "새로 만들기" desc="[^"]+" key="Ctrl\+N" \[enabled,sensitive\]' "New is not named with its key"
  expect $tree 'menu item "열기\.\.\." desc="[^"]+" key="Ctrl\+O"' "Open is not named with its key"
  for item in "실행 취소" "잘라내기" "복사" "붙여넣기"; do
    expect $tree "menu item \"$item\" desc=\"[^\"]+\" key=\"Ctrl\+[ZXCV]\" \[\]\$" "$item reads usable"
  done
  expect $tree 'menu item "도구 모음" .*\[checked,' "the toolbar item is not checked"
  expect $tree 'canvas "제목 없음 - Quorvane" \[.*focused' "the view is not a canvas named by the caption with the keyboard"
  expect $tree 'push button "인쇄" \[showing,visible\]' "Print is unnamed or usable"
  ! grep -E 'menu item "[^"]*(\([A-Z]\)|&|	)' "$work/$tree.txt" || fail "$tree: a menu item's name keeps its markers"
  ! grep -E 'push button ""' "$work/$tree.txt" || fail "$tree: a button has no name"
  expect $tree '^  frame "제목 없음 - Quorvane" \[active' "the frame is not the active window"
done
expect docked '^    tool bar "도구 모음"' "the docked toolbar is not in the frame"
expect floating '^  tool bar "도구 모음"' "the floating toolbar is not a window of the program"
expect floating '^    push button "닫기"' "the floating toolbar has no close box"
echo PASS
