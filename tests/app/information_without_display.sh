#!/usr/bin/env bash
# --help and --version of the desktop program answer on a console without any display: they print
# and exit with 0 before a window system is asked for.
set -euo pipefail
program=$1
version=$2
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }
for option in --version -v; do
  out=$(headless "$option")
  [ "$out" = "QuelmRandomizer $version" ] || { echo "$option printed: $out"; exit 1; }
done
for option in --help -h --help-all; do
  out=$(headless "$option")
  grep -q '^Usage: ' <<<"$out" || { echo "$option printed no usage: $out"; exit 1; }
  grep -q -- '--version' <<<"$out" || { echo "$option lists no --version: $out"; exit 1; }
done
echo "--help, -h, --help-all, --version and -v answered without a display"
