#!/usr/bin/env bash
# Builds one of the libFuzzer targets of the support library's readers with clang and runs it.
#   tests/Zyl/fuzz/run.sh xml|strings [seconds, default 120] [work folder, default /tmp/zyl-fuzz]
# Crashes and the grown corpus stay in the work folder; the seeds are the test bundle's string
# tables and a property list written for the purpose. Needs clang with libFuzzer and libplist-dev.
set -euo pipefail

target=${1:?"which target: xml or strings"}
seconds=${2:-120}
work=${3:-/tmp/zyl-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

case "$target" in
xml)
    source=ZylXmlFuzz.cpp
    library=("$root"/Zyl/ZylCF*.cpp "$root"/Zyl/ZylPlist*.cpp)
    ;;
strings)
    source=ZylStringsFuzz.cpp
    library=("$root"/Zyl/ZylCF*.cpp "$root"/Zyl/ZylPlist*.cpp "$root"/Zyl/ZylStrings*.cpp)
    ;;
*)
    echo "unknown target '$target': xml or strings" >&2
    exit 2
    ;;
esac

mkdir -p "$work/$target/corpus" "$work/$target/crashes"
binary="$work/$target/fuzz"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I "$root/Zyl" "$here/$source" "${library[@]}" $(pkg-config --cflags --libs libplist-2.0) \
    -o "$binary"

if [ "$target" = strings ]; then
    i=0
    for file in "$root"/tests/Zyl/fixtures/strings/Resources/*/Localizable.strings; do
        cp "$file" "$work/$target/corpus/seed$((i++)).strings"
    done
else
    cat >"$work/$target/corpus/seed.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>DisplayProductName</key><dict><key>en_US</key><string>Grüße ☺ &amp; &lt;</string></dict>
	<key>DisplayVendorID</key><integer>1552</integer>
	<key>RefreshRate</key><real>59.94</real>
	<key>IODisplayIsDigital</key><true/>
	<key>IODisplayEDID</key><data>AP///////wA=</data>
	<key>Modes</key><array><integer>-1</integer><dict/><array/></array>
	<key>When</key><date>2005-04-29T12:30:00Z</date>
</dict>
</plist>
PLIST
fi

cd "$work/$target/crashes"
"$binary" -max_total_time="$seconds" -dict="$here/$target.dict" -max_len=4096 \
    "$work/$target/corpus"
