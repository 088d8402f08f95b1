#!/usr/bin/env bash
# The frei0r plug-ins inside the real hosts: FFmpeg's frei0r filter and MLT's melt draw
# tests/tools/frei0r/title.json over a still clip from its second 0.5 on, and every frame must be the
# same bytes as vesparo-render's frame of the same title and time (the title file's background is
# the clip's picture), or the clip's own frame outside the title. Every host works in RGBA here, so
# no colour is converted and no tolerance is needed. A missing title file is reported once on standard
# error and an error card drawn over every frame.
#
# The source plug-in, in FFmpeg's frei0r_src and as melt's producer, must give vesparo-render's
# transparent frames.
#
# A project melt saves (MLT XML, the title file given by its full path, as editors give it) renders
# its title when melt runs from another folder, with the filter and with the source: MLT writes the
# path relative to the project and makes it whole again on load only for a few names ("resource").
#
# The filter in FFmpeg at three times the title's rate draws the effect at the host's own time.
#
# in_real_hosts.sh BIN_DIR WORK_DIR CASE, CASE one of: ffmpeg, ffmpeg-source, melt, melt-source,
# melt-project, ffmpeg-between-frames, missing-file.
# Exit status 77 (skipped) when the host program is not installed, 1 (failed) when so under CI=true.
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
export FREI0R_PATH=$bin

frames=20 start_frame=5 title_frames=10 frame_bytes=$((320 * 180 * 4))
source "$(dirname "$0")/../../support/missing_tool.sh"
need ffmpeg ffmpeg

rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$here/title.json" "$here/profile.txt" .
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
ff -f lavfi -i testsrc2=size=320x180:rate=10 -frames:v 1 -pix_fmt rgba under.png
ff -i under.png -f rawvideo -pix_fmt rgba under.raw

# What each frame must be: the clip's picture, vesparo-render's frames of the title, the picture.
# expected_with_title UNDER [vesparo-render options]
expected_with_title() {
  local under=$1
  shift
  mkdir -p frames
  "$bin/vesparo-render" title.json -o frames/%04d.png --quiet "$@"
  ff -i frames/%04d.png -f rawvideo -pix_fmt rgba title.raw
  { for _ in $(seq 1 $start_frame); do cat "$under"; done
    cat title.raw
    for _ in $(seq 1 $((frames - start_frame - title_frames))); do cat "$under"; done; } >expected.raw
}
expected_transparent() {
  head -c $frame_bytes /dev/zero >transparent.raw
  expected_with_title transparent.raw --transparent
}

# Compares the host's frames with the expected ones and names the first frame that differs.
compare() {
  local size
  size=$(stat -c %s "$1")
  [ "$size" -eq $((frames * frame_bytes)) ] || { echo "FAIL: $1 holds $size bytes, expected $frames frames"; exit 1; }
  local difference
  if difference=$(cmp "$1" expected.raw); then echo "$1: $frames frames as expected"; return; fi
  local byte
  byte=$(sed -E 's/.* byte ([0-9]+).*/\1/' <<<"$difference")
  echo "FAIL: $1 differs first in frame $(((byte - 1) / frame_bytes)) (byte $(((byte - 1) % frame_bytes)) of it)"
  exit 1
}

filter_in_ffmpeg() {  # title file, start seconds, output
  ff -loop 1 -framerate 10 -i under.png -frames:v $frames \
    -vf "format=rgba,frei0r=filter_name=vesparo:filter_params=$1|$2" -f rawvideo -pix_fmt rgba "$3"
}

case $case_name in
  ffmpeg)
    expected_with_title under.raw
    filter_in_ffmpeg title.json 0.5 ffmpeg.raw
    compare ffmpeg.raw
    ;;
  melt)
    need melt melt
    expected_with_title under.raw
    melt -quiet -profile profile.txt under.png out=$((frames - 1)) \
      -filter frei0r.vesparo resource=title.json start=0.5 \
      -consumer avformat:melt.raw f=rawvideo pix_fmt=rgba </dev/null
    compare melt.raw
    ;;
  melt-project)
    need melt melt
    expected_with_title under.raw
    mkdir -p project && cp title.json under.png profile.txt project/
    (cd project && melt -quiet -profile profile.txt "$PWD/under.png" out=$((frames - 1)) \
      -filter frei0r.vesparo resource="$PWD/title.json" start=0.5 -consumer xml:saved.mlt </dev/null)
    grep -q '<property name="resource">title.json</property>' project/saved.mlt ||
      { echo "FAIL: melt did not save the title file relative to the project:"; cat project/saved.mlt; exit 1; }
    output=$PWD/project.raw saved=$PWD/project/saved.mlt
    (cd / && melt -quiet "$saved" -consumer avformat:"$output" f=rawvideo pix_fmt=rgba </dev/null)
    compare project.raw
    # The source as the project's producer (MLT makes fewer names whole for a producer).
    expected_transparent
    (cd project && melt -quiet -profile profile.txt frei0r.vesparo_title resource="$PWD/title.json" start=0.5 \
      out=$((frames - 1)) -consumer xml:source.mlt </dev/null)
    output=$PWD/project-source.raw saved=$PWD/project/source.mlt
    (cd / && melt -quiet "$saved" -consumer avformat:"$output" f=rawvideo pix_fmt=rgba </dev/null)
    compare project-source.raw
    ;;
  ffmpeg-source)
    expected_transparent
    ff -f lavfi -i "frei0r_src=size=320x180:framerate=10:filter_name=vesparo_title:filter_params=title.json|0.5" \
      -frames:v $frames -f rawvideo -pix_fmt rgba source.raw
    compare source.raw
    ;;
  melt-source)
    need melt melt
    expected_transparent
    melt -quiet -profile profile.txt frei0r.vesparo_title resource=title.json start=0.5 out=$((frames - 1)) \
      -consumer avformat:source.raw f=rawvideo pix_fmt=rgba </dev/null
    compare source.raw
    ;;
  ffmpeg-between-frames)
    # A host at three times the title's rate: its frames on the title's are vesparo-render's, and
    # the two between each pair are neither of those while the title moves (the effect runs at the
    # host's time, not in the title's steps).
    expected_with_title under.raw
    ff -loop 1 -framerate 30 -i under.png -frames:v 60 \
      -vf "format=rgba,frei0r=filter_name=vesparo:filter_params=title.json|0.5" -f rawvideo -pix_fmt rgba fast.raw
    frame_of() { tail -c +$(($2 * frame_bytes + 1)) "$1" | head -c $frame_bytes; }
    moving=0
    for title_frame in $(seq 0 $((title_frames - 2))); do
      host_frame=$(((start_frame + title_frame) * 3))
      cmp -s <(frame_of fast.raw $host_frame) <(frame_of title.raw "$title_frame") ||
        { echo "FAIL: host frame $host_frame is not the title's frame $title_frame"; exit 1; }
      cmp -s <(frame_of title.raw "$title_frame") <(frame_of title.raw $((title_frame + 1))) && continue
      moving=$((moving + 1))
      for between in 1 2; do
        for neighbour in "$title_frame" $((title_frame + 1)); do
          cmp -s <(frame_of fast.raw $((host_frame + between))) <(frame_of title.raw "$neighbour") &&
            { echo "FAIL: host frame $((host_frame + between)) repeats the title's frame $neighbour"; exit 1; }
        done
      done
    done
    [ $moving -ge 3 ] || { echo "FAIL: the title moved over only $moving frames"; exit 1; }
    echo "at 30 frames a second the 10 fps title is drawn at every host frame's own time"
    ;;
  missing-file)
    filter_in_ffmpeg no-such-title.json 0 missing.raw 2>stderr.txt
    # Every frame the same error card over the picture: not the picture, and one frame repeated.
    head -c $frame_bytes missing.raw >card.raw
    cmp -s card.raw under.raw && { echo "FAIL: the frames pass through with no error card"; exit 1; }
    for _ in $(seq 1 $frames); do cat card.raw; done >expected.raw
    compare missing.raw
    grep -q "no-such-title.json: cannot be read: No such file or directory; an error card is drawn over the frames" \
      stderr.txt || { echo "FAIL: no report of the missing file on standard error:"; cat stderr.txt; exit 1; }
    [ "$(grep -c 'no-such-title.json' stderr.txt)" -eq 1 ] || { echo "FAIL: reported more than once:"; cat stderr.txt; exit 1; }
    echo "the missing file was reported once, an error card drawn on every frame"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
