#!/bin/bash
# Builds the Debian packages of a build with CPack into a temporary folder
# and runs lintian on them: any error fails (warnings are shown). Exits 77
# (skipped) without lintian.
# Usage: check_debian_packages.sh BUILD_DIR PACKAGE...
set -euo pipefail
build=$1
shift
packages=("$@")
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
for package in "${packages[@]}"; do
  [ -f "$work/${package}_"*.deb ] || fail "no $package package was built"
done
# Each package's programs come with their manual pages.
for deb in "$work"/*.deb; do
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for program in $(grep '^\./usr/bin/[^/]' <<<"$contents" | xargs -r -n1 basename); do
    grep -Eq "^\./usr/share/man/man[18]/$program\.[18]\.gz$" <<<"$contents" ||
      fail "$(basename "$deb") has no manual page for $program"
  done
done
# A systemd unit starts a program the package holds.
for deb in "$work"/*.deb; do
  for unit in $(dpkg-deb -c "$deb" | awk '{print $6}' | grep '\.service$' || true); do
    program=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "$unit" | sed -n 's/^ExecStart=\([^ ]*\).*/\1/p')
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx ".$program" ||
      fail "$(basename "$deb"): $unit starts $program, which the package does not hold"
  done
done
lintian --fail-on error --tag-display-limit 0 "$work"/*.deb
echo "debian packages: $(cd "$work" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')lintian: no errors"
