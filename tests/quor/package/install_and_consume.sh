#!/bin/bash
# Installs the quor components of a build (libquor, libquor-dev, quor-tools)
# into a temporary prefix, then builds
# a consumer against it with pkg-config and with find_package, and runs the
# installed quor-search against the installed quor-server.
# Usage: install_and_consume.sh BUILD_DIR LIBDIR SAMPLES [EXTRA_C_FLAGS]
set -euo pipefail
build=$1 libdir=$2 samples=$3 flags=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server=
cleanup() {
  local status=$?
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
for component in libquor libquor-dev quor-tools; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
lib=$prefix/$libdir
[ -f "$lib/libquor.so.1" ] || fail "no libquor.so.1 installed"
[ "$(readlink "$lib/libquor.so")" = libquor.so.1 ] || fail "libquor.so is not the development link to libquor.so.1"
readelf -d "$lib/libquor.so.1" | grep -q 'SONAME.*\[libquor\.so\.1\]' || fail "SONAME is not libquor.so.1"

# pkg-config
export PKG_CONFIG_PATH=$lib/pkgconfig
read -r -a pc_flags <<<"$(pkg-config --cflags --libs quor)"
# shellcheck disable=SC2086
cc $flags "$here/consumer/consumer.c" "${pc_flags[@]}" -o "$work/pc-consumer"
LD_LIBRARY_PATH=$lib "$work/pc-consumer" || fail "the pkg-config consumer failed"

# find_package
cmake -S "$here/consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer" || fail "the find_package consumer failed"

# The installed front end finds the installed library by itself.
"$prefix/bin/quor-server" --root "$samples" --database samples --port 0 >"$work/server.out" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on .* \([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "the installed quor-server printed no port"
printf '(:source\n   :version 3\n   :ip-name "127.0.0.1"\n   :tcp-port %s\n   :database-name "samples"\n)\n' "$port" \
  >"$work/samples.src"
(cd "$work" && env -u QUOR_LIBRARY "$prefix/bin/quor-search" -s samples.src tide >search.out) ||
  fail "the installed quor-search failed"
grep -q '^rank' "$work/search.out" || fail "the installed quor-search listed no titles"
echo "installed package: ok"
