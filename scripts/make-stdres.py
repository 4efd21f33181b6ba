#!/usr/bin/env python3
# Writes resources/StdRes.plist: the standard timings an override may switch off, keyed as the
# override writer looks them up (width << 20 | height << 8 | rounded refresh) and valued with the
# timing's VESA DMT ID. The modes come from the VESA DMT standard (v1.0 rev 13, IDs 0x01 to 0x58)
# as `edid-decode --list-dmts` prints them. Where two modes round to the same key, the one with
# normal blanking wins (a CRT needs it), else the lower ID.
import plistlib
import re
import subprocess
import sys

LINE = re.compile(r"DMT 0x([0-9a-f]+):\s+(\d+)x(\d+)(i?)\s+([\d.]+) Hz.*?MHz(.*)$")


def main():
    text = subprocess.run(["edid-decode", "--list-dmts"], check=True, capture_output=True,
                          text=True).stdout
    chosen = {}
    for line in text.splitlines():
        match = LINE.match(line.strip())
        if not match:
            continue
        ident, width, height = int(match[1], 16), int(match[2]), int(match[3])
        refresh = int(float(match[5]) + 0.5)  # the field rate for an interlaced mode
        reduced = "RB" in match[6]
        key = (width << 20) + (height << 8) + refresh
        rank = (reduced, ident)
        if key not in chosen or rank < chosen[key][0]:
            chosen[key] = (rank, ident)
    ids = {str(key): ident for key, (_, ident) in sorted(chosen.items(), key=lambda kv: kv[1][1])}
    sys.stdout.buffer.write(plistlib.dumps({"timing-ids": ids}, sort_keys=False))


main()
