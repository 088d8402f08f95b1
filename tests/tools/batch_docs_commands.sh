#!/usr/bin/env bash
# The commands of docs/batch.md, run as written, block by block in the page's order, from a folder
# laid out as the repository (build/bin the build's programs, examples/ a copy of the examples): a
# block that names ../build/bin runs in examples/, as the page says, the others at the root. Each
# block must succeed and leave what the page says it writes. The Slurm blocks run on a one-node
# cluster (scripts/lib/slurm_cluster.sh) and GNU parallel's with parallel. Exit 77 (skipped) when
# Slurm, GNU parallel or ffmpeg is missing or not root, unless CI=true, where that fails.
#
# batch_docs_commands.sh BIN_DIR SOURCE_DIR WORK_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$3

# shellcheck source=../support/missing_tool.sh
source "$source/tests/support/missing_tool.sh"
for program in munged slurmctld sbatch parallel ffmpeg; do
  command -v "$program" >/dev/null || skip_or_fail "$program is missing (Debian packages slurm-wlm, munge, parallel, ffmpeg)"
done
[ "$(id -u)" = 0 ] || skip_or_fail "the page's Slurm commands run on a one-node cluster whose daemons run as root here"

rm -rf "$work"
mkdir -p "$work/build"
ln -s "$bin" "$work/build/bin"
cp -r "$source/examples" "$work/examples"
cd "$work" || exit 1

# shellcheck source=../../scripts/lib/slurm_cluster.sh
source "$source/scripts/lib/slurm_cluster.sh"
trap slurm_cluster_stop EXIT
slurm_cluster_start 4 || { slurm_cluster_logs; skip_or_fail "the one-node Slurm cluster did not come up"; }

# Waits until the cluster has no job left (the page's sbatch lines without --wait).
drain() {
  for _ in $(seq 1 600); do
    [ -z "$(squeue -h 2>/dev/null)" ] && return 0
    # A job after one that failed waits for ever.
    if squeue -h -o %r 2>/dev/null | grep -q DependencyNeverSatisfied; then
      echo "FAIL: a Slurm job waits on one that failed:" >&2
      squeue >&2
      scancel --user=root 2>/dev/null
      return 1
    fi
    sleep 0.2
  done
  echo "FAIL: Slurm jobs still queued after 2 minutes:" >&2
  squeue >&2
  return 1
}

# What each block leaves, in the page's order (paths from the root).
expected=(
  "out/jon.png out/ines.mp4"
  "examples/out/mara.png examples/out/jon.webp examples/out/ines.png examples/jobs.report.jsonl"
  "examples/jobs.report.jsonl"
  "examples/jobs.report-0-of-4.jsonl examples/jobs.report-3-of-4.jsonl examples/jobs.report.jsonl"
  "examples/jobs.report.jsonl"
  "examples/jobs.report-0-of-4.jsonl examples/jobs.report.jsonl"
  "out/long.mp4 out/whole.mp4"
  "out/film.mp4 out/subtitled.mp4"
  "examples/out/long.mp4"
)

mapfile -d '' blocks < <(awk '
  /^```sh/ { inside = 1; block = ""; next }
  /^```/ { if (inside) printf "%s%c", block, 0; inside = 0; next }
  inside { block = block $0 "\n" }
' "$source/docs/batch.md")
if [ "${#blocks[@]}" != "${#expected[@]}" ]; then
  echo "FAIL: docs/batch.md has ${#blocks[@]} sh blocks, this test knows ${#expected[@]}" >&2
  exit 1
fi

failed=0
for i in "${!blocks[@]}"; do
  block=${blocks[$i]}
  folder=$work
  # A block that begins with its own cd runs from the root; one naming ../build/bin from examples/.
  grep -q '\.\./build/bin' <<<"$block" && ! grep -q '^cd ' <<<"$block" && folder=$work/examples
  for file in ${expected[$i]}; do rm -f "$work/$file"; done
  echo "--- block $((i + 1)), in ${folder#"$work"}/"
  echo "$block"
  if ! (cd "$folder" && bash -e -o pipefail -c "$block") </dev/null >"$work/block-$i.log" 2>&1; then
    echo "FAIL: block $((i + 1)) failed:" >&2
    tail -n 20 "$work/block-$i.log" >&2
    failed=1
    continue
  fi
  grep -q sbatch <<<"$block" && { drain || failed=1; }
  for file in ${expected[$i]}; do
    [ -e "$work/$file" ] || { echo "FAIL: block $((i + 1)) left no $file" >&2; failed=1; }
  done
done

# What the blocks say of their results: three jobs done in the batch's report, the shards' merge
# holding each job once, and the video joined from its parts frame for frame the whole one.
[ "$(grep -c '"job"' examples/jobs.report.jsonl)" = 3 ] ||
  { echo "FAIL: the merged report does not hold the 3 jobs:" >&2; cat examples/jobs.report.jsonl >&2; failed=1; }
frames_of() { ffmpeg -v error -nostdin -i "file:$1" -f framemd5 pipe:1 | grep -v '^#'; }
[ "$(frames_of out/long.mp4)" = "$(frames_of out/whole.mp4)" ] ||
  { echo "FAIL: out/long.mp4 joined from its parts is not frame for frame out/whole.mp4" >&2; failed=1; }
[ $failed = 0 ] && echo "every command of docs/batch.md ran as written"
exit $failed
