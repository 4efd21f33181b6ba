#!/usr/bin/env bash
# Starts the real application under a virtual X server on the sample display set, accepts the
# disclaimer, saves a PNG of the disclaimer and of each tab (chosen by its mnemonic) into OUT-DIR,
# quits with Ctrl+Q and expects exit status 0 and the preferences written.
# Usage: screenshots.sh VANTORIX WINDOW-GRAB OUT-DIR
# The window titles are matched without their em dash, which some locales make xdotool miss.
set -euo pipefail
app=$1 grab=$2 out=$3

rm -rf "$out"
mkdir -p "$out/config"
script_name=screenshots
source "$(dirname "$0")/xvfb-session.sh"

# An empty tree stands for /sys: no display is attached, so the sample set stands in.
mkdir -p "$out/sysfs"
XDG_CONFIG_HOME="$out/config" VANTORIX_SYSFS="$out/sysfs" "$app" > "$out/app.out" 2> "$out/app.err" &
app_pid=$!

disclaimer=$(window '^Vantorix$') || fail "no disclaimer panel"
sleep 0.5
"$grab" "$disclaimer" "$out/disclaimer.png"
xdotool windowfocus --sync "$disclaimer"
xdotool key Return

main=$(window '^Vantorix .') || fail "no main window after accepting the disclaimer"
xdotool windowfocus --sync "$main"
sleep 1 # the window settles at its size
for tab in m:monitor s:resolutions n:install c:card t:test-screen; do
    xdotool key "alt+${tab%%:*}"
    sleep 0.3
    "$grab" "$main" "$out/tab-${tab#*:}.png"
done

xdotool key ctrl+q
status=0
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the application did not end after Ctrl+Q"
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the application ended with status $status"
grep -q 'sample display set' "$out/app.err" || fail "standard error does not say the sample set is shown"
[ -s "$out/config/org.vantorix.Vantorix.plist" ] || fail "quitting did not write the preferences"
for picture in disclaimer tab-monitor tab-resolutions tab-install tab-card tab-test-screen; do
    [ -s "$out/$picture.png" ] || fail "no picture $picture.png"
done
echo "screenshots: saved in $out"
