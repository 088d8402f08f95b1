#!/usr/bin/env bash
# Renders a vesparo-render batch as a Slurm job array: every task one shard of the jobs file, on a
# folder that every node sees. Submit from the folder of the jobs file:
#
#   sbatch --array=0-3 examples/slurm/render-batch.sbatch jobs.jsonl
#   sbatch --dependency=afterany:JOBID examples/slurm/merge-reports.sbatch jobs.jsonl 4
#
# (or examples/slurm/submit.sh jobs.jsonl 4, which does both). Each task writes its report beside
# the jobs file (jobs.report-K-of-N.jsonl); a task run again skips the jobs already written.
#SBATCH --job-name=vesparo-batch
#SBATCH --output=vesparo-batch-%A_%a.log
#SBATCH --cpus-per-task=4
set -euo pipefail

jobs_file=${1:?usage: sbatch --array=0-N render-batch.sbatch JOBS [VESPARO_RENDER]}
render=${2:-${VESPARO_RENDER:-vesparo-render}}
: "${SLURM_ARRAY_TASK_ID:?submit with --array}"
# The shard count is the array's size: --array=0-3 runs shards 0/4 to 3/4.
tasks=${SLURM_ARRAY_TASK_COUNT:?submit with --array}

# The task's CPUs: as many jobs at a time, and as many threads shared among them.
cpus=${SLURM_CPUS_PER_TASK:-1}
exec "$render" --batch "$jobs_file" --shard "$SLURM_ARRAY_TASK_ID/$tasks" --jobs "$cpus" --threads "$cpus" -q
