#!/usr/bin/env sh
# Runs one fuzz target's smoke run: its corpus folder emptied, so that the
# inputs an earlier run found do not steer this one, then the target with its
# addresses laid out the same way on every run (setarch -R), as the order of
# what is kept by address (and so the coverage) would otherwise differ.
# Usage: smoke_run.sh CORPUS TARGET [OPTION...]
set -u
corpus="$1"
shift
rm -rf "$corpus" && mkdir -p "$corpus" || exit 1
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R "$@"
fi
echo "smoke_run: this system does not let address randomisation be turned off;" \
  "the run may explore other inputs than the last one did" >&2
exec "$@"
