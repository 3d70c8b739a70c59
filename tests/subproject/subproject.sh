#!/usr/bin/env bash
# Quorvane added with add_subdirectory from another CMake project: it
# configures without its tests or packaging, and its generated files (the
# compiled resources, the manual pages) land in its own part of the outer
# build, from where they are embedded.
#   subproject.sh <source folder> <generator>
set -euo pipefail
src=$1
generator=$2
source "$src/tests/e2e/session.sh"
fail() { echo "FAIL: $*"; exit 1; }

outer="$work/outer"
cmake -S "$src/tests/subproject/outer" -B "$outer" -G "$generator" -DQUORVANE_SOURCE_DIR="$src" \
  -DCMAKE_BUILD_TYPE=Debug >"$work/configure.log" 2>&1 || fail "configure: $(cat "$work/configure.log")"
! grep -q "^CMake Warning" "$work/configure.log" || fail "configure warns: $(cat "$work/configure.log")"
cmake --build "$outer" --target qv_resources quorvane_man_pages >"$work/build.log" 2>&1 ||
  fail "build: $(tail -n 30 "$work/build.log")"
for file in quorvane/res/Quorvane.res quorvane/res/Platform.res quorvane/man/man1/quorvane.1.gz; do
  [ -s "$outer/$file" ] || fail "$file is not in the outer build: $(cd "$outer" && find . -name '*.res')"
done
[ ! -e "$outer/res" ] || fail "a res folder at the top of the outer build"
# Nothing of the project's own test suite or package comes along.
[ ! -e "$outer/CPackConfig.cmake" ] || fail "the outer build got Quorvane's package configuration"
[ ! -e "$outer/quorvane/tests" ] || fail "the outer build got Quorvane's tests"
echo PASS
