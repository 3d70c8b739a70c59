#!/usr/bin/env bash
# Sets everything up, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all, end-to-end tests included.
#
# The tests wait for what they expect with deadlines multiplied by
# QUORVANE_TEST_TIME_SCALE. Unless the caller sets it, it is chosen here from
# the machine just before the tests start: 1 on an idle machine of four
# cores or more, doubled on two cores, four times on one, and multiplied by
# 1 + (processes running or waiting to run per core of the machine) on a
# busy one. ctest runs as many tests at once as there are cores, counting
# each end-to-end test as the cores it keeps busy (its PROCESSORS).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON
cmake --build build-ci -j"$(nproc)"

# The cores this command may use (fewer under taskset) and the machine's.
cores=$(nproc)
machine=$(getconf _NPROCESSORS_ONLN)
if [ -z "${QUORVANE_TEST_TIME_SCALE:-}" ]; then
  # Runnable processes on the machine, sampled ten times over a second
  # (less this sampler).
  running=0
  for _ in $(seq 10); do
    running=$((running + $(awk '/^procs_running/ { print $2 - 1 }' /proc/stat)))
    sleep 0.1
  done
  QUORVANE_TEST_TIME_SCALE=$(awk -v cores="$cores" -v machine="$machine" -v running="$running" 'BEGIN {
    small = cores >= 4 ? 1 : 4 / cores
    busy = 1 + running / 10 / machine
    printf "%.1f\n", small * busy }')
fi
export QUORVANE_TEST_TIME_SCALE
echo "test time scale $QUORVANE_TEST_TIME_SCALE on $cores cores (load $(cut -d' ' -f1-3 /proc/loadavg))"
ctest --test-dir build-ci --output-on-failure -j"$cores"
