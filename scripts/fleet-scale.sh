#!/usr/bin/env bash
# The inventory play against Ansible's own floor on many local hosts:
#   scripts/fleet-scale.sh [HOSTS] [FORKS] [BUILD]      (default 1000 30 build/default)
# Each host is the sample server (ansible_connection=local, a profile); the
# floor is a play of `command: /bin/true` on the same hosts and forks. Prints
# each play's wall and CPU and the inventory's ratios to the warm floor.
set -euo pipefail
hosts=${1:-1000}
forks=${2:-30}
build=$(cd "${3:-build/default}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/fleet-scale.XXXXXX)
trap 'rm -rf "$work"' EXIT

cat >"$work/ansible.cfg" <<CFG
[defaults]
forks = $forks
gathering = explicit
collections_path = $work/collections
local_tmp = $work/tmp
interpreter_python = /usr/bin/python3
host_key_checking = False
retry_files_enabled = False
stdout_callback = null
CFG
export ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_HOME=$work/home
ansible-galaxy collection build "$here/ansible" --output-path "$work/dist" >/dev/null
ansible-galaxy collection install "$work"/dist/torvin-fleet-*.tar.gz -p "$work/collections" >/dev/null

{
  echo "[fleet]"
  for i in $(seq -w 1 "$hosts"); do echo "host$i"; done
  echo "[fleet:vars]"
  echo "ansible_connection=local"
  echo "torvin_source=profile"
  echo "torvin_profile=$here/profiles/default.json"
  echo "torvin_executable=$build/bin/torvin"
} >"$work/hosts.ini"
cat >"$work/floor.yml" <<'PLAY'
- name: Ansible's floor
  hosts: all
  gather_facts: false
  tasks:
    - name: Nothing
      ansible.builtin.command: /bin/true
      changed_when: false
PLAY

# One play, timed: its wall, the CPU of ansible-playbook's own process (the
# one process every host's task passes through, what a play on an idle
# controller waits on) and the CPU of its workers, modules and torvin.
# Prints "wall main workers" in seconds.
python=$(head -1 "$(command -v ansible-playbook)" | sed 's/^#! *//; s/ .*//')
timed() {
  "$python" - "$@" <<'PY'
import os, resource, runpy, sys, time
sys.argv = [sys.argv[1]] + sys.argv[2:]
start = time.monotonic()
def report():
    own = resource.getrusage(resource.RUSAGE_SELF)
    rest = resource.getrusage(resource.RUSAGE_CHILDREN)
    os.write(3, b'%.2f %.2f %.2f\n' % (time.monotonic() - start, own.ru_utime + own.ru_stime,
                                        rest.ru_utime + rest.ru_stime))
import atexit
atexit.register(report)
runpy.run_path(sys.argv[0], run_name='__main__')
PY
}
# A play that fails ends the measurement with the reason: the timed runs
# print nothing (stdout_callback = null), so the play runs again on its first
# host with Ansible's default output.
play() {
  if ! timed "$(command -v ansible-playbook)" -i "$work/hosts.ini" "$@" 3>&1 >/dev/null 2>&1; then
    echo "fleet-scale.sh: ansible-playbook $* failed; on its first host:" >&2
    ANSIBLE_STDOUT_CALLBACK=default ansible-playbook -i "$work/hosts.ini" -l 'all[0]' "$@" >&2 || true
    return 1
  fi
}
ratio() { echo "scale=2; $1 / $2" | bc; }
field() { echo "$1" | cut -d' ' -f"$2"; }
# The first play after the collection's install pays for Ansible's caches
# (Python's bytecode, the modules' payloads): the cold floor is timed first,
# then both plays run once untimed (the inventory into a folder of its own).
# Then, twice each and alternating, so that a change of the machine's load
# hits both: the floor, the inventory play into an empty folder (every file
# written), and the inventory play again (nothing changed).
cold=$(play "$work/floor.yml")
play torvin.fleet.inventory -e "torvin_out=$work/warm-up" >/dev/null
echo "hosts $hosts, forks $forks; each: wall, ansible-playbook's own CPU, its workers' CPU (s);" \
  "ratios of wall and own CPU to the floor of the same round"
echo "floor cold: $cold"
for round in 1 2; do
  rm -rf "$work/out" "$work/out.csv"
  load=$(cut -d' ' -f1 /proc/loadavg)
  floor=$(play "$work/floor.yml")
  first=$(play torvin.fleet.inventory -e "torvin_out=$work/out")
  again=$(play torvin.fleet.inventory -e "torvin_out=$work/out")
  files=$(find "$work/out" -name '*.json' | wc -l)
  echo "round $round (load $load): floor $floor; inventory $first" \
    "(ratio $(ratio "$(field "$first" 1)" "$(field "$floor" 1)"), own CPU $(ratio "$(field "$first" 2)" "$(field "$floor" 2)"));" \
    "again $again (ratio $(ratio "$(field "$again" 1)" "$(field "$floor" 1)"), own CPU $(ratio "$(field "$again" 2)" "$(field "$floor" 2)"));" \
    "$files host files, $(($(wc -l <"$work/out.csv") - 1)) CSV rows"
done
