#!/usr/bin/env bash
# Builds Google Benchmark for Windows with Debian's MinGW-w64, once, into a
# cache outside the work tree, so the benchmarks in bench/ build for Windows
# too (the preset windows-bench). Debian ships Google Benchmark for Linux only;
# its source package is cross-built here as a static library.
#
#   scripts/benchmark-windows.sh            builds when missing, then prints the library's prefix
#   scripts/benchmark-windows.sh --prefix   prints where it is (or would be), builds nothing
#   scripts/benchmark-windows.sh --check    exits 0 when it is built, 1 otherwise
#
# Only the prefix goes to standard output; the build's progress goes to
# standard error, so KORVANE_BENCHMARK_WINDOWS=$(scripts/benchmark-windows.sh)
# holds the path.
#
# The library lives in ${XDG_CACHE_HOME:-~/.cache}/korvane/
# (KORVANE_BENCHMARK_CACHE moves it), in a folder named after the version and a
# digest of what decides the build -- the options below, the toolchain file,
# the compiler's version and the source archive -- so changing any of them
# builds a new one beside the old. It is built and installed into a folder of
# its own beside the cache, stamped, and only then renamed into place: a build
# cut short leaves nothing a later run would trust. A build takes about half a
# minute on 2 idle cores (under two minutes beside another build).
#
# The source is Debian's package (apt-get source, checked against the signed
# Sources index, then against the digest below). When the machine has no
# deb-src line, the script adds Debian's (as root, with apt-get update).
# KORVANE_BENCHMARK_SRC may name a folder that already holds the package's
# files (benchmark_1.7.1-1.dsc and its archives); they are checked the same way.
set -euo pipefail

BENCHMARK_VERSION=1.7.1
DEBIAN_REVISION=1
# The upstream archive as Debian's benchmark_1.7.1-1.dsc names it.
ORIG_SHA256=6430e4092653380d9dc4ccb45a1e2dc9259d581f4866dc0759713126056bc1d7
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/MinGW-w64.cmake"
cache="${KORVANE_BENCHMARK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvane}"
jobs="${KORVANE_BENCHMARK_JOBS:-$(nproc)}"
compiler=x86_64-w64-mingw32-g++-posix

# A static library without its own tests (they need GoogleTest for MinGW,
# which nobody builds) or documents. Debian's patches apply (the version is
# given, not read from Git tags); its shared-library and LTO options do not.
OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DGIT_VERSION="$BENCHMARK_VERSION"
  -DBENCHMARK_ENABLE_TESTING=OFF
  -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
  -DBENCHMARK_USE_BUNDLED_GTEST=OFF
  -DBENCHMARK_ENABLE_WERROR=OFF
  -DBENCHMARK_ENABLE_LTO=OFF
  -DBENCHMARK_ENABLE_INSTALL=ON
  -DBENCHMARK_INSTALL_DOCS=OFF
  -DBENCHMARK_DOWNLOAD_DEPENDENCIES=OFF
)

compiler_version=$("$compiler" -dumpfullversion 2>/dev/null || echo none)
key=$( { echo "$BENCHMARK_VERSION-$DEBIAN_REVISION $ORIG_SHA256 $compiler_version";
         printf '%s\n' "${OPTIONS[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
name="benchmark-$BENCHMARK_VERSION-x86_64-w64-mingw32-$key"
prefix="$cache/$name"
stamp="$prefix/.korvane-built"

say() { echo "benchmark-windows: $*" >&2; }

case "${1:-}" in
  --prefix) echo "$prefix"; exit 0 ;;
  --check) [[ -f "$stamp" ]]; exit ;;
  "") ;;
  *) echo "usage: $0 [--prefix|--check]" >&2; exit 2 ;;
esac

if [[ -f "$stamp" ]]; then
  echo "$prefix"
  exit 0
fi

# From here on everything but the prefix goes to standard error: cmake, ninja
# and apt-get write their progress to standard output.
exec 3>&1 1>&2
as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Debian's deb-src line for this release, unless the machine has one.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*\bdeb-src\b|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  say "no deb-src line: adding Debian's ($codename) as /etc/apt/sources.list.d/korvane-src.sources"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $codename" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    as_root tee /etc/apt/sources.list.d/korvane-src.sources >/dev/null
  as_root apt-get update -qq
}

# The package's files into $1: a given folder's, else apt-get's. A Sources
# index never fetched (a deb-src line added without apt-get update) is fetched
# once and the download tried again.
fetch_source() {
  local into=$1
  local dsc="benchmark_$BENCHMARK_VERSION-$DEBIAN_REVISION.dsc"
  if [[ -n "${KORVANE_BENCHMARK_SRC:-}" && -f "$KORVANE_BENCHMARK_SRC/$dsc" ]]; then
    say "taking the source package in $KORVANE_BENCHMARK_SRC"
    cp "$KORVANE_BENCHMARK_SRC/$dsc" "$KORVANE_BENCHMARK_SRC"/benchmark_"$BENCHMARK_VERSION"*.tar.* "$into/"
  else
    ensure_deb_src
    say "taking Debian's source package benchmark $BENCHMARK_VERSION-$DEBIAN_REVISION"
    local want="benchmark=$BENCHMARK_VERSION-$DEBIAN_REVISION"
    if ! (cd "$into" && apt-get source -qq --download-only "$want"); then
      say "apt-get source failed; fetching the Sources index once and trying again"
      as_root apt-get update -qq
      (cd "$into" && apt-get source -qq --download-only "$want")
    fi
  fi
  echo "$ORIG_SHA256  $into/benchmark_$BENCHMARK_VERSION.orig.tar.gz" | sha256sum --quiet -c - ||
    { say "benchmark_$BENCHMARK_VERSION.orig.tar.gz is not the archive this script knows"; return 1; }
  # Checks the other archives against the .dsc and applies Debian's patches.
  (cd "$into" && dpkg-source --no-copy -x "$dsc" src >/dev/null)
}

started=$(date +%s)
mkdir -p "$cache"
work=$(mktemp -d "$cache/build-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT
say "building Google Benchmark $BENCHMARK_VERSION for Windows into $prefix"
fetch_source "$work"
nice -n "${KORVANE_BENCHMARK_NICE:-10}" cmake -S "$work/src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${OPTIONS[@]}" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
nice -n "${KORVANE_BENCHMARK_NICE:-10}" cmake --build "$work/build" -j"$jobs"
# Installed beside the build, yet configured for its place (benchmark.pc names it).
cmake --install "$work/build" --prefix "$work/$name" >/dev/null
[[ -f "$work/$name/lib/cmake/benchmark/benchmarkConfig.cmake" && -f "$work/$name/lib/libbenchmark.a" ]] ||
  { say "the install holds no benchmark package"; exit 1; }
elapsed=$(( $(date +%s) - started ))
echo "Google Benchmark $BENCHMARK_VERSION for x86_64-w64-mingw32, built in $elapsed s" \
  >"$work/$name/.korvane-built"

# One rename puts the finished library in place. A run that raced this one
# and finished first has left its own; this one's is dropped. A folder there
# without a stamp is a leftover of something else and goes.
if [[ -f "$stamp" ]]; then
  say "another run finished it meanwhile"
else
  rm -rf "$prefix"
  mv -T "$work/$name" "$prefix"
fi
say "done in $elapsed s"
echo "$prefix" >&3
