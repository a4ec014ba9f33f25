#!/bin/sh
# Takes Monitor.mdb, a small Jet 4 database, out of Debian's mrtg-contrib
# package without installing it, for the Jet reader's test. Never fails: when
# the package cannot be had (no network, no apt) it says so and the test skips.
dest="$1"
[ -n "$dest" ] || { echo "usage: $0 DEST" >&2; exit 2; }
[ -s "$dest" ] && exit 0
if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg >/dev/null 2>&1; then
    echo "Monitor.mdb skipped: apt-get or dpkg is not available"
    exit 0
fi
work=$(mktemp -d) || exit 0
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && timeout 60 apt-get download -o Acquire::Retries=0 mrtg-contrib >/dev/null 2>&1); then
    echo "Monitor.mdb skipped: the mrtg-contrib package could not be downloaded"
    exit 0
fi
dpkg -x "$work"/mrtg-contrib_*.deb "$work/x" 2>/dev/null
found=$(find "$work/x" -name Monitor.mdb -type f | head -n 1)
if [ -z "$found" ]; then
    echo "Monitor.mdb skipped: the package holds no Monitor.mdb"
    exit 0
fi
mkdir -p "$(dirname "$dest")" && cp "$found" "$dest" && echo "Monitor.mdb taken from mrtg-contrib"
exit 0
