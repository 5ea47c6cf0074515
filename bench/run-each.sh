#!/usr/bin/env bash
# Runs each benchmark of a Google Benchmark program in a process of its own,
# so that what a process keeps for its whole life belongs to one benchmark:
# Windows' peak working set (the text pane's process_peak_MiB), which nothing
# resets.
#   bench/run-each.sh PROGRAM [ARGS...]
#   KORVANE_BENCH_RUNNER=wine64 bench/run-each.sh bench/korvane_bench_textpane.exe
# ARGS go to every run; a --benchmark_filter among them picks the benchmarks.
set -euo pipefail
runner=()
if [[ -n "${KORVANE_BENCH_RUNNER:-}" ]]; then
  read -r -a runner <<<"$KORVANE_BENCH_RUNNER"
fi
# Wine ends the listed names with a carriage return.
mapfile -t names < <("${runner[@]}" "$@" --benchmark_list_tests | tr -d '\r')
status=0
for name in "${names[@]}"; do
  # The last filter given wins.
  "${runner[@]}" "$@" --benchmark_filter="^$name\$" || status=$?
done
exit "$status"
