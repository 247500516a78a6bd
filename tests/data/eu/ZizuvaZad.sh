#!/bin/sh
# Stand-in for the outside symbol generator: records its arguments, one a
# line, beside itself (written whole, then renamed, so a reader never sees
# half of it).
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args.tmp" && mv "$here/args.tmp" "$here/args.txt"
