#!/usr/bin/env bash
# Merges the reports of a batch's shards, once every task of its array has ended (submit with
# --dependency=afterany:ARRAY_JOB_ID): JOBS.report.jsonl, in the jobs' order. Fails when a job is
# in no shard's report (a task that did not run) or in two.
#SBATCH --job-name=vesparo-merge
#SBATCH --output=vesparo-merge-%j.log
set -euo pipefail

jobs_file=${1:?usage: sbatch merge-reports.sbatch JOBS SHARDS [VESPARO_RENDER]}
shards=${2:?usage: sbatch merge-reports.sbatch JOBS SHARDS [VESPARO_RENDER]}
render=${3:-${VESPARO_RENDER:-vesparo-render}}
base="${jobs_file%.*}"
reports=()
for ((k = 0; k < shards; ++k)); do reports+=("$base.report-$k-of-$shards.jsonl"); done

exec "$render" --batch "$jobs_file" --report "$base.report.jsonl" --merge-reports "${reports[@]}"
