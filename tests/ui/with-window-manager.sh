#!/bin/sh
# Runs a command on the current X display under a real window manager
# (openbox), as a seller's desktop has one: it reparents and maps windows
# itself, which a bare Xvfb does not. Used inside xvfb-run.
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Time to take the display; the test checks that it did.
sleep 1
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
