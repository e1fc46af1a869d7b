#!/usr/bin/env sh
# Runs one fuzz smoke test twice and compares what libFuzzer reports at its
# end (coverage, features, corpus size): a smoke run whose verdict depends on
# the code alone explores the same inputs each time.
# Usage: smoke_repeats.sh CTEST BUILD_DIR TEST_NAME
set -u
ctest="$1" build="$2" name="$3"
done_line() {
  "$ctest" --test-dir "$build" -R "^${name}\$" -V 2>&1 | grep -E '#[0-9]+[[:space:]]+DONE ' | sed 's/ exec\/s:.*//; s/ rss:.*//'
}
first="$(done_line)"
second="$(done_line)"
echo "first:  $first"
echo "second: $second"
if [ -z "$first" ] || [ "$first" != "$second" ]; then
  echo "the smoke run $name did not end the same way twice"
  exit 1
fi
