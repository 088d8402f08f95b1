#!/usr/bin/env bash
# Renders one long video as a Slurm job array: every task one part of it, cut on whole seconds
# (--segment $SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT), written beside the output as
# NAME.segment-K-of-N.EXT on a folder that every node sees. Submit from that folder, then join:
#
#   sbatch --array=0-3 examples/slurm/render-segments.sbatch long.mp4 credits.json
#   sbatch --dependency=afterok:JOBID examples/slurm/join-segments.sbatch long.mp4 4
#
# Any other option of the render goes after the title (--codec h265, --crf 20, --over film.mkv ...),
# the same for every task; over a clip, the join takes --over CLIP too. A task run again renders its part again.
#SBATCH --job-name=vesparo-segment
#SBATCH --output=vesparo-segment-%A_%a.log
#SBATCH --cpus-per-task=4
set -euo pipefail

usage="usage: sbatch --array=0-N render-segments.sbatch OUTPUT TITLE [OPTION ...]"
output=${1:?$usage}
title=${2:?$usage}
shift 2
render=${VESPARO_RENDER:-vesparo-render}
: "${SLURM_ARRAY_TASK_ID:?submit with --array}"
tasks=${SLURM_ARRAY_TASK_COUNT:?submit with --array}

exec "$render" "$title" -o "$output" --segment "$SLURM_ARRAY_TASK_ID/$tasks" --threads "${SLURM_CPUS_PER_TASK:-1}" \
  -q "$@"
