#!/usr/bin/env bash
# The real-window timing check, by hand (not part of the tests): a chart of evenly spaced notes in
# a real window under Xvfb, with SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise,
# and one key press per note sent exactly on schedule through XTest; then the figures.
# Needs Debian's xvfb and libxtst-dev, and a built tree (scripts/build). SDL's dummy and disk
# drivers pace the music by sleeping; for a device with a steady clock, a PulseAudio null sink:
#   pulseaudio -n --daemonize=yes --exit-idle-time=-1 -L module-null-sink \
#     -L "module-native-protocol-unix auth-anonymous=1 socket=/tmp/pa/native"
#   PULSE_SERVER=unix:/tmp/pa/native SDL_AUDIODRIVER=pulseaudio tools/realwindow/run.sh
#
# Usage: tools/realwindow/run.sh [--plain] [--notes N] [--spacing MS]   (output in $OUT)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${OUT:-/tmp/bw-realwindow}"
display="${DISPLAY_NUMBER:-:97}"
rm -rf "$out"
mkdir -p "$out"
cc -O2 -o "$out/xtest_presses" "$root/tools/realwindow/xtest_presses.c" -lXtst -lX11

# On a shared machine the X server and the game get a head start over other work, and the sender
# (asleep but for the last 2 ms before each press) runs at real-time priority where allowed.
# The window is small so that software GL leaves the loop time to wait in.
boost="nice -n -10"
$boost true 2>/dev/null || boost=""
rt="chrt -f 50"
$rt true 2>/dev/null || rt=""

${rt:-$boost} Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" LP_NUM_THREADS="${LP_NUM_THREADS:-4}" \
  SDL_DISKAUDIOFILE="$out/disk-audio.raw" \
  $boost "$build/tools/bwtimingprobe" --root "$build/content" --out "$out" \
  --window-width=640 --window-height=360 --window-x=0 --window-y=0 "$@" >"$out/probe.log" 2>&1 &
probe=$!
# SDL's dummy and disk drivers pace the music by sleeping on their audio thread: at real-time
# priority the music keeps its pace however busy the machine is.
if [ -n "$rt" ]; then
  for _ in $(seq 50); do
    audio=$(grep -l SDLAudio /proc/"$probe"/task/*/comm 2>/dev/null | head -1 || true)
    if [ -n "$audio" ]; then chrt -f -p 45 "$(basename "$(dirname "$audio")")" || true; break; fi
    sleep 0.1
  done
fi
DISPLAY="$display" $rt "$out/xtest_presses" "$out/schedule.txt" "$out/sent.tsv"
wait "$probe"
python3 "$root/tools/realwindow/analyse.py" "$out"
