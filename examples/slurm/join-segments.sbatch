#!/usr/bin/env bash
# Joins the parts of a video rendered by render-segments.sbatch into OUTPUT, without encoding them
# again, once every task of the array has succeeded (submit with --dependency=afterok:ARRAY_JOB_ID).
# Fails, naming them, when parts are missing. Parts over a clip take it again (--over CLIP), whose
# audio and other streams the join copies whole.
#SBATCH --job-name=vesparo-join
#SBATCH --output=vesparo-join-%j.log
set -euo pipefail

usage="usage: sbatch join-segments.sbatch OUTPUT PARTS [--over CLIP]"
output=${1:?$usage}
parts=${2:?$usage}
shift 2
render=${VESPARO_RENDER:-vesparo-render}

exec "$render" -o "$output" --join-segments "$parts" -q "$@"
