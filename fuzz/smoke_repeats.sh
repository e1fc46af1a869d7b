#!/usr/bin/env sh
# Runs one fuzz smoke test twice and compares what libFuzzer reports at its
# end (coverage, features, corpus size) and the inputs it kept: a smoke run
# whose verdict depends on the code alone explores the same inputs each time.
# Usage: smoke_repeats.sh CTEST BUILD_DIR TEST_NAME CORPUS
set -u
ctest="$1" build="$2" name="$3" corpus="$4"
run() {
  "$ctest" --test-dir "$build" -R "^${name}\$" -V 2>&1 | grep -E '#[0-9]+[[:space:]]+DONE ' | sed 's/ exec\/s:.*//; s/ rss:.*//'
  echo "kept: $(ls "$corpus" | sort | cksum)"
}
first="$(run)"
second="$(run)"
echo "first:  $first"
echo "second: $second"
case "$first" in *DONE*) ;; *) first="" ;; esac
if [ -z "$first" ] || [ "$first" != "$second" ]; then
  echo "the smoke run $name did not end the same way twice"
  exit 1
fi
