#!/usr/bin/env bash
# batch_bench.sh BIN RESULTS SOURCE: the many-renders rows of scripts/bench, written to
# RESULTS/batch-bench.json for bench_table.py:
# - 200 animated-WebP lower thirds from a data file as one batch on all the CPUs (--batch, its
#   default --jobs and --threads) against a shell loop of the same 200 renders one after another,
#   the loop's wall time ÷ the CPUs being the ideal; wall and CPU seconds of both (children included,
#   /usr/bin/time), every output compared byte for byte;
# - 40 of them on a one-node Slurm cluster (scripts/lib/slurm_cluster.sh, root only) with
#   examples/slurm/render-batch.sbatch: one task covering all jobs against 4 tasks of one shard
#   each, one CPU a task, from submission until the array has ended (sbatch --wait).
# The load average before and after each goes with it, since other work on the machine changes
# what the CPUs can give.
set -uo pipefail
bin=$(cd "$1" && pwd) results=$2 source=$(cd "$3" && pwd)
render="$bin/vesparo-render"
work="$results/batch"
rm -rf "$work"
mkdir -p "$work/batch/out" "$work/loop"
out="$results/batch-bench.json"
cpus=$(nproc)

now() { date +%s.%N; }
since() { awk -v start="$1" -v end="$(now)" 'BEGIN { printf "%.3f", end - start }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

cp "$source/examples/data/lower-third-fields.json" "$work/batch/lower-third.json"
{
  echo "id,name,role"
  for i in $(seq 1 200); do echo "p$i,Person $i,\"Role $i, desk $((i % 7))\""; done
} >"$work/batch/people.csv"
: >"$work/batch/jobs.jsonl"
for i in $(seq 1 200); do
  echo "{\"title\": \"lower-third.json\", \"data\": \"people.csv\", \"row\": $i, \"output\": \"out/{id}.webp\"}" \
    >>"$work/batch/jobs.jsonl"
done
head -n 40 "$work/batch/jobs.jsonl" >"$work/jobs40.jsonl"

# One render, alone: the median of 5.
singles=()
for _ in 1 2 3 4 5; do
  start=$(now)
  "$render" "$work/batch/lower-third.json" --data "$work/batch/people.csv" --row 1 -o "$work/one.webp" -q \
    2>/dev/null
  singles+=("$(since "$start")")
done
single=$(printf '%s\n' "${singles[@]}" | sort -n | sed -n 3p)

echo "running 200 lower thirds one after another" >&2
load_loop=$(load)
/usr/bin/time -f "%e %U %S" -o "$work/loop.time" bash -c '
  for i in $(seq 1 200); do
    "$1" "$2/lower-third.json" --data "$2/people.csv" --row $i -o "$3/p$i.webp" -q 2>/dev/null || exit 1
  done' _ "$render" "$work/batch" "$work/loop"
echo "running 200 lower thirds as one batch" >&2
load_batch=$(load)
/usr/bin/time -f "%e %U %S" -o "$work/batch.time" "$render" --batch "$work/batch/jobs.jsonl" -q
load_after=$(load)
same=true
for i in $(seq 1 200); do cmp -s "$work/loop/p$i.webp" "$work/batch/out/p$i.webp" || same=false; done

slurm_note=""
slurm_one="" slurm_four=""
if [ "$(id -u)" != 0 ]; then
  slurm_note="not measured: the one-node cluster runs its daemons as root"
elif ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  slurm_note="not measured: slurm-wlm and munge are not installed"
else
  # shellcheck source=slurm_cluster.sh
  source "$source/scripts/lib/slurm_cluster.sh"
  trap slurm_cluster_stop EXIT
  if slurm_cluster_start 4; then
    for run in one four; do
      mkdir -p "$work/slurm-$run/out"
      cp "$work/jobs40.jsonl" "$work/slurm-$run/jobs.jsonl"
      cp "$work/batch/lower-third.json" "$work/batch/people.csv" "$work/slurm-$run/"
    done
    echo "running 40 lower thirds on one Slurm task, then on 4" >&2
    load_slurm=$(load)
    # From submission until the array has left the queue, looked at every 0.1 s (sbatch --wait
    # looks at longer and longer intervals, which would round both runs up alike).
    run_array() {
      local folder=$1 tasks=$2 start
      start=$(now)
      sbatch --quiet --chdir="$folder" --array=0-$((tasks - 1)) --cpus-per-task=1 \
        "$source/examples/slurm/render-batch.sbatch" jobs.jsonl "$render" || return 1
      while [ -n "$(squeue -h 2>/dev/null)" ]; do sleep 0.1; done
      since "$start"
      # Every task wrote its shard's report, each job done.
      [ "$(cat "$folder"/jobs.report*.jsonl | grep -c '"status":"done"')" = 40 ]
    }
    slurm_one=$(run_array "$work/slurm-one" 1) || slurm_one=""
    slurm_four=$(run_array "$work/slurm-four" 4) || slurm_four=""
    load_slurm_after=$(load)
    [ -n "$slurm_one" ] && [ -n "$slurm_four" ] || slurm_note="not measured: a job array failed"
    slurm_cluster_stop
  else
    slurm_cluster_logs
    slurm_note="not measured: the one-node cluster did not come up"
    slurm_cluster_stop
  fi
fi

python3 - "$out" <<PY
import json, sys
loop = [float(x) for x in open("$work/loop.time").read().split()]
batch = [float(x) for x in open("$work/batch.time").read().split()]
json.dump({"cpus": $cpus, "single": $single, "loop": loop, "batch": batch, "same": "$same" == "true",
           "load": {"loop": $load_loop, "batch": $load_batch, "after": $load_after,
                    "slurm": ${load_slurm:-None}, "slurm_after": ${load_slurm_after:-None}},
           "slurm_one": ${slurm_one:-None}, "slurm_four": ${slurm_four:-None}, "slurm_note": "$slurm_note"},
          open(sys.argv[1], "w"), indent=1)
PY
