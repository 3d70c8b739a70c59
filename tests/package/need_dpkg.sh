# Sourced by the package tests: skips the test (exit 77) where the Debian
# tools that build and inspect packages are missing.
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages dpkg and dpkg-dev); there is no Debian package to test here"
    exit 77
  fi
done
