# shellcheck shell=bash
# Sourced: a Slurm cluster of one node on this machine, everything in a temporary folder (munged
# with a key and socket of its own, slurmctld and slurmd on a slurm.conf of their own with ports of
# their own, all as root), for the Slurm test and the Slurm benchmark rows.
#
#   slurm_cluster_start CPUS   starts it with a node of CPUS CPUs; exports SLURM_CONF, sets
#                              slurm_tmp; returns non-zero when the node is not up within 30 s
#   slurm_cluster_logs         prints the daemons' logs (on standard error)
#   slurm_cluster_stop         waits for the last job steps, stops every daemon by its process id
#                              and removes the folder

slurm_pids=()
slurm_tmp=

slurm_cluster_stop() {
  local pid
  # The steps of the finished jobs end on their own shortly after: wait for them before slurmd goes.
  if [ -n "${SLURM_CONF:-}" ]; then
    for _ in $(seq 1 50); do
      [ -z "$(squeue -h 2>/dev/null)" ] && [ "$(scontrol listpids 2>/dev/null | wc -l)" -le 1 ] && break
      sleep 0.2
    done
  fi
  for pid in "${slurm_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${slurm_pids[@]}"; do wait "$pid" 2>/dev/null; done
  slurm_pids=()
  # A job step's slurmstepd outlives slurmd by a moment: give it that, so the folder goes after it.
  for _ in $(seq 1 25); do
    pgrep -x slurmstepd >/dev/null || break
    sleep 0.2
  done
  [ -n "$slurm_tmp" ] && rm -rf "$slurm_tmp"
  slurm_tmp=
}

slurm_cluster_logs() {
  local log
  for log in "$slurm_tmp"/*.log; do echo "--- $log"; tail -n 20 "$log"; done >&2
}

slurm_cluster_start() {
  local cpus=$1 tmp host base
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesparo-slurm.XXXXXX") || return 1
  slurm_tmp=$tmp
  # munge: a key of our own, its socket and state in the folder.
  head -c 1024 /dev/urandom >"$tmp/munge.key"
  chmod 400 "$tmp/munge.key"
  munged --foreground --force --key-file="$tmp/munge.key" --socket="$tmp/munge.sock" \
    --pid-file="$tmp/munged.pid" --log-file="$tmp/munged.log" --seed-file="$tmp/munge.seed" 2>"$tmp/munged.err.log" &
  slurm_pids+=($!)

  host=$(hostname -s)
  # Ports of our own, away from Slurm's defaults (6817, 6818) and from each other, and not taken
  # by anything listening now (another cluster of this machine's, another program).
  base=$((20000 + ($$ % 20000)))
  local tries=0
  while ss -Htan 2>/dev/null | awk '{print $4}' | grep -E ":($base|$((base + 1)))\$" >/dev/null && [ $tries -lt 100 ]; do
    base=$((20000 + (base + 7 - 20000) % 20000))
    tries=$((tries + 1))
  done
  mkdir -p "$tmp/state" "$tmp/spool"
  cat >"$tmp/slurm.conf" <<CONF
ClusterName=vesparo-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$base
SlurmdPort=$((base + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$tmp/munge.sock
CredType=cred/munge
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
ReturnToService=2
SlurmdParameters=config_overrides
MaxArraySize=1000
NodeName=vesparo-node NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=vesparo Nodes=vesparo-node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$tmp/slurm.conf"

  slurmctld -D -i -f "$SLURM_CONF" 2>"$tmp/slurmctld.err.log" &
  slurm_pids+=($!)
  slurmd -D -N vesparo-node -f "$SLURM_CONF" 2>"$tmp/slurmd.err.log" &
  slurm_pids+=($!)

  for _ in $(seq 1 150); do
    scontrol show node vesparo-node 2>/dev/null | grep -Eq 'State=IDLE' && return 0
    sleep 0.2
  done
  return 1
}
