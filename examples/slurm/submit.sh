#!/usr/bin/env bash
# submit.sh JOBS SHARDS [VESPARO_RENDER]: submits the batch as an array of SHARDS tasks and the merge
# of their reports after it; prints the two Slurm job ids. With --wait as a fourth argument it waits
# for both and exits with the merge's status.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs_file=${1:?usage: submit.sh JOBS SHARDS [VESPARO_RENDER] [--wait]}
shards=${2:?usage: submit.sh JOBS SHARDS [VESPARO_RENDER] [--wait]}
render=${3:-${VESPARO_RENDER:-vesparo-render}}
wait=()
[ "${4:-}" = --wait ] && wait=(--wait)

array=$(sbatch --parsable --array=0-$((shards - 1)) "$here/render-batch.sbatch" "$jobs_file" "$render")
echo "array $array"
merge=$(sbatch --parsable "${wait[@]}" --dependency=afterany:"${array%%;*}" "$here/merge-reports.sbatch" \
  "$jobs_file" "$shards" "$render")
echo "merge $merge"
