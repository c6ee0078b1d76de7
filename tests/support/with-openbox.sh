#!/bin/sh
# Runs a command on the current X display under the openbox window manager,
# once openbox manages the screen, and ends openbox afterwards; exits with
# the command's status. Used as: xvfb-run -a sh with-openbox.sh COMMAND...
# openbox reads its defaults (/etc/xdg/openbox), never the user's settings.
set -u
scratch=$(mktemp -d)
ready="$scratch/ready"
XDG_CONFIG_HOME="$scratch" XDG_CACHE_HOME="$scratch" openbox --sm-disable --startup "touch $ready" >"$scratch/log" 2>&1 &
wm=$!
waited=0
while [ ! -e "$ready" ]; do
    if ! kill -0 "$wm" 2>/dev/null || [ "$waited" -ge 300 ]; then
        echo "openbox did not start:" >&2
        cat "$scratch/log" >&2
        kill "$wm" 2>/dev/null
        rm -rf "$scratch"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$scratch"
exit $status
