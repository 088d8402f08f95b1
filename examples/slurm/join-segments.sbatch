#!/usr/bin/env bash
# Joins the parts of a video rendered by render-segments.sbatch into OUTPUT, without encoding them
# again, once every task of the array has succeeded (submit with --dependency=afterok:ARRAY_JOB_ID).
# Fails, naming them, when parts are missing.
#SBATCH --job-name=vesparo-join
#SBATCH --output=vesparo-join-%j.log
set -euo pipefail

output=${1:?usage: sbatch join-segments.sbatch OUTPUT PARTS}
parts=${2:?usage: sbatch join-segments.sbatch OUTPUT PARTS}
render=${VESPARO_RENDER:-vesparo-render}

exec "$render" -o "$output" --join-segments "$parts" -q
