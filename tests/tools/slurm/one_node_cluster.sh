#!/usr/bin/env bash
# one_node_cluster.sh BIN_DIR WORK_DIR SOURCE_DIR: starts a Slurm cluster of one node on this
# machine (munged, slurmctld, slurmd from Debian's slurm-wlm and munge), everything in a temporary
# folder with a private munge key and socket and ports of its own; submits a batch of 8 renders as a
# 4-task job array with examples/slurm/render-batch.sbatch, merges the reports with
# merge-reports.sbatch, and checks every output against the same job rendered on this machine
# alone; then renders one video in 4 parts with render-segments.sbatch, joins them with
# join-segments.sbatch and checks the joined video against the whole render, and so a title over a
# clip in 3 parts, the joined sound against the clip's. Every daemon is stopped by its process id. Exit 77 (skipped) when Slurm is not installed or
# cannot start, unless CI=true, where that fails.
set -uo pipefail
bin=$1 work=$2 source=$3
render="$bin/vesparo-render"

# shellcheck source=../../support/missing_tool.sh
source "$source/tests/support/missing_tool.sh"

for program in munged slurmctld slurmd sbatch scontrol ffmpeg; do
  command -v "$program" >/dev/null || skip_or_fail "$program is missing (Debian packages slurm-wlm, munge and ffmpeg)"
done
[ "$(id -u)" = 0 ] || skip_or_fail "a Slurm cluster of one node runs its daemons as root here"

rm -rf "$work"
mkdir -p "$work"
# shellcheck source=../../../scripts/lib/slurm_cluster.sh
source "$source/scripts/lib/slurm_cluster.sh"
trap slurm_cluster_stop EXIT
show_logs() { slurm_cluster_logs; }

if ! slurm_cluster_start 4; then
  show_logs
  skip_or_fail "the one-node Slurm cluster did not come up within 30 seconds"
fi

# A batch of 8 PNG jobs from a data file; the outputs and reports go beside the jobs file.
cd "$work" || exit 1
mkdir out
cat >title.json <<'JSON'
{"text": {"lines": ["{name}", "{role}"], "size": 16}, "frame": {"size": [160, 90], "rate": 10},
 "effect": {"name": "wipe-in", "duration": 0.6}}
JSON
echo "id,name,role" >rows.csv
for i in 1 2 3 4 5 6 7 8; do echo "p$i,Name $i,\"Role, $i\"" >>rows.csv; done
: >jobs.jsonl
for i in 1 2 3 4 5 6 7 8; do
  echo "{\"title\": \"title.json\", \"data\": \"rows.csv\", \"row\": $i, \"output\": \"out/{id}.png\", \"sheet\": \"3x2\"}" >>jobs.jsonl
done

status=0
sbatch --wait --quiet --chdir="$work" --array=0-3 --cpus-per-task=1 \
  "$source/examples/slurm/render-batch.sbatch" jobs.jsonl "$render" || status=$?
if [ $status != 0 ]; then
  show_logs
  cat "$work"/vesparo-batch-*.log >&2
  echo "FAIL: the job array ended with $status" >&2
  exit 1
fi
sbatch --wait --quiet --chdir="$work" "$source/examples/slurm/merge-reports.sbatch" jobs.jsonl 4 "$render" || status=$?
if [ $status != 0 ]; then
  cat "$work"/vesparo-merge-*.log >&2
  echo "FAIL: the merge ended with $status" >&2
  exit 1
fi

failed=0
[ "$(grep -c '"status":"done"' jobs.report.jsonl)" = 8 ] || { echo "FAIL: not 8 jobs done:"; cat jobs.report.jsonl; failed=1; } >&2
for k in 0 1 2 3; do
  # Each task ran its own shard: jobs k+1 and k+5.
  report="jobs.report-$k-of-4.jsonl"
  [ "$(grep -o '"job":[0-9]*' "$report" | tr '\n' ' ')" = "\"job\":$((k + 1)) \"job\":$((k + 5)) " ] ||
    { echo "FAIL: shard $k ran other jobs:"; cat "$report"; failed=1; } >&2
done
mkdir alone
for i in 1 2 3 4 5 6 7 8; do
  "$render" title.json --data rows.csv --row $i --sheet 3x2 -o "alone/p$i.png" -q 2>/dev/null
  cmp -s "out/p$i.png" "alone/p$i.png" || { echo "FAIL: out/p$i.png differs from the job rendered alone" >&2; failed=1; }
done
[ $failed = 0 ] && echo "8 jobs on a 4-task Slurm array: each output as rendered alone, reports merged"

# One long video in 4 parts on a 4-task array, joined after it: frame for frame (every decoded
# frame, its time and duration) the video rendered whole on this machine. A credit roll, whose
# frames depend on the first it drew, cut in the middle.
cat >roll.json <<'JSON'
{"text": {"lines": ["one", "two", "three", "four"], "size": 18}, "frame": {"size": [192, 108], "rate": 25},
 "effect": {"name": "roll-up", "duration": 5.5}}
JSON
status=0
array=$(VESPARO_RENDER="$render" sbatch --parsable --chdir="$work" --array=0-3 --cpus-per-task=1 \
  "$source/examples/slurm/render-segments.sbatch" long.mp4 roll.json --codec h264 --crf 20) || status=$?
[ $status = 0 ] && { VESPARO_RENDER="$render" sbatch --wait --quiet --chdir="$work" \
  --dependency=afterok:"${array%%;*}" "$source/examples/slurm/join-segments.sbatch" long.mp4 4 || status=$?; }
if [ $status != 0 ]; then
  show_logs
  cat "$work"/vesparo-segment-*.log "$work"/vesparo-join-*.log >&2
  echo "FAIL: the segments or their join ended with $status" >&2
  exit 1
fi
frames_of() { ffmpeg -v error -nostdin -i "file:$1" -f framemd5 pipe:1 | grep -v '^#'; }
"$render" roll.json -o whole.mp4 --segment 0/1 --codec h264 --crf 20 -q
frames_of whole.mp4 >whole.frames
frames_of long.mp4 >long.frames
if [ "$(wc -l <whole.frames)" != 138 ] || ! cmp -s whole.frames long.frames; then
  echo "FAIL: long.mp4 joined from 4 Slurm tasks is not frame for frame the whole render:" >&2
  diff whole.frames long.frames | head -n 20 >&2
  failed=1
else
  echo "a video of 138 frames in 4 parts on a 4-task Slurm array, joined: frame for frame the whole render"
fi

# A title over a clip with sound in 3 parts, each decoding only its seconds of the clip, joined
# with the clip's sound: frame for frame the whole render, the sound's packets the clip's.
ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=192x108:rate=25:duration=9 -f lavfi \
  -i sine=frequency=440:sample_rate=48000:duration=9 -c:v libx264 -g 37 -pix_fmt yuv420p -c:a aac -shortest \
  file:clip.mp4
cat >over.json <<'JSON'
{"text": {"lines": ["one", "two", "three", "four"], "size": 18}, "effect": {"name": "roll-up", "duration": 8}}
JSON
status=0
array=$(VESPARO_RENDER="$render" sbatch --parsable --chdir="$work" --array=0-2 --cpus-per-task=1 \
  "$source/examples/slurm/render-segments.sbatch" film.mp4 over.json --over clip.mp4 --crf 20) || status=$?
[ $status = 0 ] && { VESPARO_RENDER="$render" sbatch --wait --quiet --chdir="$work" \
  --dependency=afterok:"${array%%;*}" "$source/examples/slurm/join-segments.sbatch" film.mp4 3 --over clip.mp4 ||
  status=$?; }
if [ $status != 0 ]; then
  show_logs
  cat "$work"/vesparo-segment-*.log "$work"/vesparo-join-*.log >&2
  echo "FAIL: the segments over a clip or their join ended with $status" >&2
  exit 1
fi
video_of() { ffmpeg -v error -nostdin -i "file:$1" -map 0:v -f framemd5 pipe:1 | grep -v '^#'; }
sound_of() { ffmpeg -v error -nostdin -i "file:$1" -map 0:a -c copy -f framemd5 pipe:1 | grep -v '^#'; }
"$render" over.json --over clip.mp4 -o film-whole.mp4 --segment 0/1 --crf 20 -q
video_of film-whole.mp4 >film-whole.frames
video_of film.mp4 >film.frames
sound_of clip.mp4 >clip.sound
sound_of film.mp4 >film.sound
if [ "$(wc -l <film-whole.frames)" != 225 ] || ! cmp -s film-whole.frames film.frames; then
  echo "FAIL: film.mp4 joined from 3 Slurm tasks is not frame for frame the whole render over the clip:" >&2
  diff film-whole.frames film.frames | head -n 20 >&2
  failed=1
elif [ ! -s clip.sound ] || ! cmp -s clip.sound film.sound; then
  echo "FAIL: film.mp4's sound is not the clip's, packet for packet" >&2
  failed=1
else
  echo "a title over a clip of 225 frames in 3 parts on a 3-task Slurm array, joined: frame for frame the whole" \
    "render, its sound the clip's"
fi
exit $failed
