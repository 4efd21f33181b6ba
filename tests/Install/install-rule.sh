#!/bin/sh
# cmake --install gives the tool to root and the administrators' group, set-user-ID, runnable by no
# one else (mode 04750), and the write check to root and that group, writable by both (0664); the
# system service that applies the installed EDID at start runs the installed tool.
# Usage: install-rule.sh BUILD_DIR APP_DIR ADMIN_GROUP. Exits 77 (skipped) when not run as root.
set -eu
build=$1 app=$2 group=$3
if [ "$(id -u)" -ne 0 ]; then
    echo "installing root-owned files needs root: run as root"
    exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
check() {
    got=$(stat -c '%U:%G %a' "$prefix/$app/Resources/$1")
    if [ "$got" != "$2" ]; then
        echo "$1 is $got, expected $2"
        exit 1
    fi
}
check Install "root:$group 4750"
check writecheck.tmp "root:$group 664"
unit="$prefix/lib/systemd/system/vantorix-apply.service"
if ! grep -qx "ExecStart=$prefix/$app/Resources/Install --apply-installed" "$unit"; then
    echo "$unit does not run the installed tool"
    exit 1
fi
echo "installed as expected"
