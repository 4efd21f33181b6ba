#!/usr/bin/env bash
# Starts the real application under a virtual X server on the sample display set, accepts the
# disclaimer, saves a PNG of the disclaimer and of each tab (chosen by its mnemonic) into OUT-DIR,
# quits with Ctrl+Q and expects exit status 0 and the preferences written.
# Usage: screenshots.sh VANTORIX WINDOW-GRAB OUT-DIR
# The window titles are matched without their em dash, which some locales make xdotool miss.
set -euo pipefail
app=$1 grab=$2 out=$3

for tool in Xvfb:xvfb xdotool:xdotool; do
    if ! command -v "${tool%%:*}" > /dev/null; then
        echo "screenshots: ${tool%%:*} is missing: install the Debian package ${tool#*:}" >&2
        exit 1
    fi
done

rm -rf "$out"
mkdir -p "$out/config"
fail() {
    echo "screenshots: $*" >&2
    echo "--- the application's standard error:" >&2
    cat "$out/app.err" >&2 || true
    exit 1
}

# The X server picks a free display number and tells it on a descriptor.
exec {numbers}<> <(:)
Xvfb -displayfd "$numbers" -screen 0 1280x1024x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; kill "${app_pid:-}" 2> /dev/null || true' EXIT
read -r -t 20 -u "$numbers" number || fail "the virtual X server did not start"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

# A window of the given title, once it is shown.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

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
