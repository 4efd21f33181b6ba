#!/usr/bin/env bash
# A user's whole edit in the real application under a virtual X server, by the keyboard alone: a
# new vertical maximum typed into its field, a resolution added through the detail editor (one
# the default list lacks), the override installed through the test copy of the privileged tool,
# whose overrides directory is OVERRIDES. The installed file must hold the new range and the new
# entry's record. Screenshots of each step go to OUT-DIR.
# Usage: edit-and-install.sh VANTORIX WINDOW-GRAB OVERRIDE-FILE-PROBE OVERRIDES OUT-DIR
set -euo pipefail
app=$1 grab=$2 probe=$3 overrides=$4 out=$5

if [ "$(id -u)" -ne 0 ]; then
    echo "edit-and-install: the tool asks for administrator rights unless run as root" >&2
    exit 77 # skipped
fi
rm -rf "$out" "$overrides"
mkdir -p "$out/config"
script_name=edit-and-install
source "$(dirname "$0")/xvfb-session.sh"

# The disclaimer is accepted, and the first display's ranges follow what is typed rather than its
# EDID.
cat > "$out/config/org.vantorix.Vantorix.plist" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>disclaimed</key><true/>
    <key>VtrDisableAutoConfig</key><true/>
</dict>
</plist>
XML

shot() {
    "$grab" "$1" "$out/$2.png"
}

# Waits until no window of the given title is shown, then gives the main window the keyboard.
closed() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$1" > /dev/null || break
        sleep 0.1
    done
    xdotool windowfocus --sync "$main"
}

XDG_CONFIG_HOME="$out/config" "$app" --displays sample > "$out/app.out" 2> "$out/app.err" &
app_pid=$!
main=$(window '^Vantorix .') || fail "no main window"
xdotool windowfocus --sync "$main"

# The monitor tab: the vertical range's first field, then its maximum.
xdotool key alt+m alt+v Tab ctrl+a
xdotool type 75
xdotool key Return
shot "$main" 1-typed-maximum

# The resolutions tab's add button opens the detail editor on an automatic entry, whose height
# follows its width by the aspect ratio: the width is typed, then Done (the default button).
xdotool key alt+s alt+a
editor=$(window '^Add Resolution$') || fail "no detail editor"
xdotool windowfocus --sync "$editor"
xdotool key Tab ctrl+a
xdotool type 1200
xdotool key Tab
shot "$editor" 2-editor
xdotool key Return
closed '^Add Resolution$'
shot "$main" 3-added

# The install tab: install, and the panel that tells it was done.
xdotool key alt+n
shot "$main" 4-install-tab
xdotool key alt+i
panel=$(window '^Vantorix$') || fail "no panel after installing"
shot "$panel" 5-installed
xdotool windowfocus --sync "$panel"
# Escape answers OK; Return would try the new settings on the display at once.
xdotool key Escape
closed '^Vantorix$'

xdotool key ctrl+q
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the application did not end after Ctrl+Q"

files=("$overrides"/DisplayVendorID-*/DisplayProductID-*)
[ -f "${files[0]}" ] || fail "no override file below $overrides"
"$probe" "${files[0]}" > "$out/installed.txt" || fail "cannot read ${files[0]}"
grep -qx 'vMax 75' "$out/installed.txt" || fail "the file lacks the typed range: $(cat "$out/installed.txt")"
grep -qx 'entry 1200x900' "$out/installed.txt" ||
    fail "the file lacks the added entry: $(cat "$out/installed.txt")"
echo "edit-and-install: the installed file holds both; screenshots in $out"
