#!/usr/bin/env bash
# Builds the Debian package build-package/quorvane_<version>_<arch>.deb:
# a release build with Debian's standard compiler flags (dpkg-buildflags:
# hardening, fortified functions), packed by CPack. Install it with
#   sudo apt-get install ./build-package/quorvane_1.0.0.1_amd64.deb
# JOBS sets the number of parallel compile jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# All of Debian's hardening, immediate binding included.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Given on the command line so that a second run takes them too; CMake has no
# CPPFLAGS of its own, so the preprocessor flags go with the compiler's.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build build-package -j"${JOBS:-$(nproc)}"
(cd build-package && cpack -G DEB)
ls build-package/*.deb
