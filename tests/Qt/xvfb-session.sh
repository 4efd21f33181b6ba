# Sourced by the scripts that run the real application under a virtual X server: checks the tools,
# starts the server on a free display number (exported as DISPLAY) and stops it, and the
# application started as app_pid, on exit. Expects `out`, the folder for logs, to be set; `fail`
# names the script from `script_name`.
for tool in Xvfb:xvfb xdotool:xdotool; do
    if ! command -v "${tool%%:*}" > /dev/null; then
        echo "$script_name: ${tool%%:*} is missing: install the Debian package ${tool#*:}" >&2
        exit 1
    fi
done

fail() {
    echo "$script_name: $*" >&2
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
