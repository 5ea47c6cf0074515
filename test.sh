#!/usr/bin/env bash
# Installs what is missing, builds Korvane with its tests, and runs every test:
# once in the normal build, again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, then
# each fuzz target for a short while, and last the Windows round: the HTTP
# client and the engine cross-built with MinGW-w64 and their test programs run
# under Wine, then the whole program with the window's tests when Qt for
# Windows is built, and the benchmarks for Windows compiled (KORVANE_WINDOWS=0
# leaves all that out; tests/wine-skips.txt lists the tests Wine cannot hold,
# and why). KORVANE_QUICK=1 runs the normal round
# only. Any sanitizer report fails. The soak test (label "soak") is left out;
# README says how to run it. The sanitizer rounds leave out the tests labelled
# "webengine": Qt WebEngine's own Chromium code trips AddressSanitizer inside
# the engine library (new/delete size mismatches, leaks at exit); the window's
# other tests keep the panes empty, so the engine never starts there.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)

# Each round is a preset of CMakePresets.json, so an IDE runs what this runs.
configure_and_build() { # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
}

echo "== normal build"
configure_and_build default
ctest --preset default -j"$jobs"

if [[ "${KORVANE_QUICK:-0}" != 1 ]]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  configure_and_build asan
  ctest --preset asan -j"$jobs"

  echo "== ThreadSanitizer build (the tests labelled \"threaded\")"
  configure_and_build tsan
  ctest --preset tsan -j"$jobs"

  echo "== fuzz targets, ${KORVANE_FUZZ_SECONDS:-20}s each"
  KORVANE_JOBS="$jobs" ./fuzz/run.sh all "${KORVANE_FUZZ_SECONDS:-20}"
fi

if [[ "${KORVANE_QUICK:-0}" != 1 && "${KORVANE_WINDOWS:-1}" != 0 ]]; then
  echo "== Windows build (MinGW-w64), its tests under Wine"
  configure_and_build windows-core-cross
  # The Wine prefix lives in build-windows/wineprefix; its server is ended
  # afterwards, pass or fail, so no Wine process outlives the round.
  status=0
  ctest --preset windows-core-cross -j"$jobs" || status=$?
  WINEPREFIX="$PWD/build-windows/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true

  # The window for Windows needs Qt built for MinGW-w64 (scripts/qt-windows.sh).
  # The packed kit of ../shared/qt-kit/ is unpacked when it matches (a minute);
  # a build (about 40 minutes) does not fit beside the other rounds, so it
  # happens here only when asked (KORVANE_BUILD_QT=1); without the kit the
  # window's round is skipped, and said so.
  KORVANE_QT_WINDOWS=$(scripts/qt-windows.sh --prefix)
  export KORVANE_QT_WINDOWS
  scripts/qt-windows.sh --unpack || true
  if ! scripts/qt-windows.sh --check && [[ "${KORVANE_BUILD_QT:-0}" == 1 ]]; then
    echo "== Qt for Windows is not built yet: building it once (about 40 minutes on 2 cores)"
    scripts/qt-windows.sh >/dev/null
  fi
  if scripts/qt-windows.sh --check; then
    echo "== Windows build of the whole program (Qt kit $KORVANE_QT_WINDOWS), the window's tests under Wine"
    configure_and_build windows-cross
    ctest --preset windows-cross -j"$jobs" || status=$?
    WINEPREFIX="$PWD/build-windows-qt/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    # The benchmarks for Windows are compiled here, not run, so that they keep
    # compiling: in the tree just built, which holds all they use, so only
    # they are compiled (under a minute); README says how to run them. Google
    # Benchmark for MinGW is built once from Debian's source package
    # (scripts/benchmark-windows.sh, under 2 minutes, kept in ~/.cache); when
    # it cannot be had, the benchmarks are skipped, and said so.
    if KORVANE_BENCHMARK_WINDOWS=$(scripts/benchmark-windows.sh); then
      echo "== the benchmarks for Windows, compiled (Google Benchmark in $KORVANE_BENCHMARK_WINDOWS)"
      cmake --preset windows-cross -DKORVANE_BUILD_BENCH=ON \
        -Dbenchmark_DIR="$KORVANE_BENCHMARK_WINDOWS/lib/cmake/benchmark" >/dev/null
      cmake --build --preset windows-cross -j"$jobs" --target korvane_bench_textpane \
        korvane_bench_ui korvane_bench_engine || status=$?
    else
      echo "== SKIPPED: the benchmarks for Windows -- Google Benchmark for MinGW could not be"
      echo "   built (scripts/benchmark-windows.sh: it needs Debian's source package)"
    fi
  else
    echo "== SKIPPED: the window's Windows round -- no Qt for Windows in $KORVANE_QT_WINDOWS"
    echo "   and no packed kit of that name in ../shared/qt-kit/"
    echo "   (build it once with scripts/qt-windows.sh, about 40 minutes, or run"
    echo "   KORVANE_BUILD_QT=1 ./test.sh)"
  fi
  exit "$status"
fi
