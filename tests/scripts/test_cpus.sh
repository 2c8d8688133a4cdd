#!/usr/bin/env bash
# Tests scripts/cpus.sh, which gives the test command its number of jobs, on
# control groups laid out as a container or a machine shows them: each case
# writes a /proc/self/cgroup and the groups' files into a folder of its own
# and compares what the script prints with what the case allows.
# Usage: test_cpus.sh PATH_TO_CPUS_SH
set -uo pipefail
cpus_sh="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
all="$(nproc)"
failed=0

# at_most N: N, or the processors the test may run on where they are fewer.
at_most() { if [ "$1" -lt "$all" ]; then echo "$1"; else echo "$all"; fi; }

# check NAME EXPECTED PROC_CGROUP_LINES [FILE CONTENT]...: FILEs are relative
# to the groups' mount.
check() {
  local name="$1" expected="$2" lines="$3" dir="$work/$1"
  shift 3
  mkdir -p "$dir/mount"
  printf '%s\n' "$lines" >"$dir/cgroup"
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$dir/mount/$1")"
    printf '%s\n' "$2" >"$dir/mount/$1"
    shift 2
  done
  local got
  got="$(KORDAVIN_PROC_CGROUP="$dir/cgroup" KORDAVIN_CGROUP_ROOT="$dir/mount" "$cpus_sh")"
  if [ "$got" != "$expected" ]; then
    echo "FAILED $name: printed '$got', expected '$expected'"
    failed=1
  else
    echo "ok $name: $got"
  fi
}

check v2_own_group_quota_rounded_up "$(at_most 2)" "0::/" cpu.max "150000 100000"
check v2_no_quota "$all" "0::/" cpu.max "max 100000"
check v2_quota_of_a_group_above "$(at_most 1)" "0::/a/b" a/b/cpu.max "max 100000" a/cpu.max "100000 100000"
check v2_the_smaller_of_own_and_above "$(at_most 2)" "0::/a/b" a/b/cpu.max "200000 100000" a/cpu.max "400000 100000"
check v2_container_sees_its_group_as_root "$(at_most 3)" "0::/docker/x1" cpu.max "300000 100000"
check v2_less_than_one_processor_is_one "1" "0::/" cpu.max "50000 100000"
check v1_quota_over_period "$(at_most 3)" $'4:memory:/g\n3:cpu,cpuacct:/g' \
  cpu,cpuacct/g/cpu.cfs_quota_us 250000 cpu,cpuacct/g/cpu.cfs_period_us 100000
check v1_separate_cpu_mount "$(at_most 2)" $'2:cpuacct:/\n1:cpu:/g' \
  cpu/g/cpu.cfs_quota_us 200000 cpu/g/cpu.cfs_period_us 100000
check v1_no_quota "$all" "1:cpu,cpuacct:/" cpu,cpuacct/cpu.cfs_quota_us -1 cpu,cpuacct/cpu.cfs_period_us 100000
check v1_other_controllers_count_not "$all" "4:memory:/g" \
  memory/g/cpu.cfs_quota_us 100000 memory/g/cpu.cfs_period_us 100000

# The CPU affinity: the processors the command may run on.
if command -v taskset >/dev/null && [ "$all" -gt 1 ]; then
  got="$(KORDAVIN_PROC_CGROUP=/dev/null taskset -c 0 "$cpus_sh")"
  if [ "$got" != 1 ]; then
    echo "FAILED affinity_of_one_processor: printed '$got', expected '1'"
    failed=1
  else
    echo "ok affinity_of_one_processor: $got"
  fi
fi
exit "$failed"
