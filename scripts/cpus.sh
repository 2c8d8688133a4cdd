#!/usr/bin/env bash
# Prints how many processors the commands may really use, which the other
# scripts take as their number of parallel jobs: the processors this command
# may run on (nproc, which follows the CPU affinity, `taskset` say), or fewer
# where a container's CPU quota allows fewer: the quota, rounded up, of the
# command's own control group and of every group above it (cgroup v2
# cpu.max; v1 cpu.cfs_quota_us over cpu.cfs_period_us).
# Where the control groups are read from can be given, for its tests:
# KORDAVIN_PROC_CGROUP (the file that names the command's groups,
# /proc/self/cgroup) and KORDAVIN_CGROUP_ROOT (their mount, /sys/fs/cgroup).
set -euo pipefail
cpus="$(nproc)"
proc_cgroup="${KORDAVIN_PROC_CGROUP:-/proc/self/cgroup}"
cg="${KORDAVIN_CGROUP_ROOT:-/sys/fs/cgroup}"

# limit QUOTA PERIOD: no more processors than the quota gives, at least one.
# "max" (v2) and -1 (v1) are no quota.
limit() {
  [[ "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]] && [ "$2" -gt 0 ] || return 0
  local n=$((($1 + $2 - 1) / $2))
  [ "$n" -ge 1 ] || n=1
  [ "$n" -lt "$cpus" ] && cpus="$n"
  return 0
}

# Each line of /proc/self/cgroup is "ID:CONTROLLERS:PATH"; v2's has no
# controllers. A container usually sees its own group as the root of the
# mount, so the path is read from its end up to the mount's root.
while IFS=: read -r _ controllers path; do
  if [ -z "$controllers" ]; then
    roots=("$cg")
  elif [[ ",$controllers," == *,cpu,* ]]; then
    roots=("$cg/cpu" "$cg/cpu,cpuacct" "$cg/cpuacct,cpu")
  else
    continue
  fi
  for root in "${roots[@]}"; do
    p="$path"
    while :; do
      dir="$root${p%/}"
      if [ -z "$controllers" ] && [ -r "$dir/cpu.max" ]; then
        read -r quota period <"$dir/cpu.max" || true
        limit "$quota" "${period:-0}"
      elif [ -n "$controllers" ] && [ -r "$dir/cpu.cfs_quota_us" ] && [ -r "$dir/cpu.cfs_period_us" ]; then
        limit "$(cat "$dir/cpu.cfs_quota_us")" "$(cat "$dir/cpu.cfs_period_us")"
      fi
      [ -n "$p" ] && [ "$p" != / ] || break
      p="${p%/*}"
    done
  done
done <"$proc_cgroup"
echo "$cpus"
