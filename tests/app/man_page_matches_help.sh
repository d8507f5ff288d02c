#!/usr/bin/env bash
# The desktop program's manual page describes exactly the options its --help lists.
set -euo pipefail
program=$1
page=$2
names() { grep -o -- '--\?[A-Za-z0-9][A-Za-z0-9-]*' | sort -u; }
help_options=$(QT_QPA_PLATFORM=offscreen "$program" --help |
  sed -n 's/^ *\(-.*\)$/\1/p' | sed 's/  .*//' | names)
# Option names on the tag line that follows each .TP of the page's OPTIONS section.
page_options=$(awk '/^\.SH/ { section = $0 } previous == ".TP" && section == ".SH OPTIONS" { print }
  { previous = $0 }' "$page" |
  sed 's/\\-/-/g; s/\\f[BIR]//g' | names)
if [ "$help_options" != "$page_options" ]; then
  echo "--help lists:"; echo "$help_options"
  echo "the manual page describes:"; echo "$page_options"
  exit 1
fi
echo "$(echo "$help_options" | wc -l) options in both"
