#!/usr/bin/env bash
# The FFmpeg and melt commands of docs/frei0r.md, run as written (from a folder laid out as the
# repository: examples/ and out/clip.mp4) with the build's plug-ins: each must succeed, and each
# H.264 output must be 4:2:0 (yuv420p), which players play, not the 4:4:4 the plug-ins' RGBA would give.
#
# docs_commands.sh BIN_DIR SOURCE_DIR WORK_DIR
# Exit status 77 (skipped) when a host program is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$3

source "$(dirname "$0")/../../support/missing_tool.sh"
need ffmpeg ffmpeg
need ffprobe ffmpeg
need melt melt

rm -rf "$work" && mkdir -p "$work/out" && cd "$work"
ln -s "$source/examples" examples
ffmpeg -hide_banner -nostdin -loglevel error -f lavfi -i testsrc2=size=320x180:rate=10 -f lavfi \
  -i sine=frequency=440 -t 3 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest out/clip.mp4

# The commands of the sh blocks that start with ffmpeg or melt, continuation lines joined.
mapfile -t commands < <(awk '
  /^```sh/ { inside = 1; next }
  /^```/ { inside = 0; next }
  inside && command != "" { command = command "\n" $0; if ($0 !~ /\\$/) { print command; command = "" }; next }
  inside && /^(ffmpeg|melt) / { if ($0 ~ /\\$/) command = $0; else print $0 }
' "$source/docs/frei0r.md" | sed -z 's/\\\n/ /g' | tr '\0' '\n')
[ "${#commands[@]}" -ge 6 ] || { echo "FAIL: found ${#commands[@]} commands in docs/frei0r.md, expected 6"; exit 1; }

export FREI0R_PATH=$bin
for command in "${commands[@]}"; do
  echo "$command"
  output=$(grep -oE '[a-z]+\.(mp4|mov)( |$)' <<<"$command" | tail -1 | tr -d ' ')
  rm -f "$output"
  bash -c "$command" </dev/null >log.txt 2>&1 || { echo "FAIL: the command failed:"; tail -5 log.txt; exit 1; }
  grep -q "vesparo (frei0r)" log.txt && { echo "FAIL: the plug-in reported:"; grep "vesparo (frei0r)" log.txt; exit 1; }
  [ -s "$output" ] || { echo "FAIL: the command wrote no $output"; exit 1; }
  read -r codec format < <(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,pix_fmt \
    -of default=noprint_wrappers=1:nokey=1 "$output" | paste -sd ' ')
  if [ "$codec" = h264 ] && [ "$format" != yuv420p ]; then
    echo "FAIL: $output is H.264 in $format, which many players refuse; expected yuv420p"
    exit 1
  fi
  echo "  $output: $codec, $format"
done
