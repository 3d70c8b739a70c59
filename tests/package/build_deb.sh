# Sourced by the package tests: builds the Debian package of a build folder
# into the scratch folder of tests/e2e/session.sh, or skips the test (exit
# 77) where the Debian tools are missing.
#   build_deb <build folder>    sets $deb to the package's path
build_deb() {
  local build=$1 tool
  for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (Debian packages dpkg and dpkg-dev); the package cannot be built here"
      exit 77
    fi
  done
  mkdir -p "$work/cpack"
  if ! cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    echo "FAIL: cpack could not build the package:"
    cat "$work/cpack.log"
    exit 1
  fi
  deb=$(find "$work/cpack" -maxdepth 1 -name '*.deb')
}
