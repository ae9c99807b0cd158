#!/usr/bin/env bash
# The inventory play against Ansible's own floor on many local hosts:
#   scripts/fleet-scale.sh [HOSTS] [FORKS] [BUILD]      (default 1000 30 build/default)
# Each host is the sample server (ansible_connection=local, a profile); the
# floor is a play of `command: /bin/true` on the same hosts and forks. Prints
# the walls and the inventory's ratios to the warm floor.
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

seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; echo "$(date +%s.%N) - $s" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }
# The first play after the collection's install pays for Ansible's caches
# (Python's bytecode, the modules' payloads): the cold floor is timed first,
# then both plays run once untimed (the inventory into a folder of its own),
# and the warm floor and plays are what the ratio compares.
cold=$(seconds ansible-playbook -i "$work/hosts.ini" "$work/floor.yml")
ansible-playbook -i "$work/hosts.ini" torvin.fleet.inventory -e "torvin_out=$work/warm-up" >/dev/null 2>&1 || true
floor=$(seconds ansible-playbook -i "$work/hosts.ini" "$work/floor.yml")
play=$(seconds ansible-playbook -i "$work/hosts.ini" torvin.fleet.inventory -e "torvin_out=$work/out")
again=$(seconds ansible-playbook -i "$work/hosts.ini" torvin.fleet.inventory -e "torvin_out=$work/out")
files=$(find "$work/out" -name '*.json' | wc -l)
echo "hosts $hosts, forks $forks: floor (/bin/true) cold ${cold} s, warm ${floor} s;" \
  "inventory ${play} s (ratio $(ratio "$play" "$floor")), again ${again} s (ratio $(ratio "$again" "$floor"));" \
  "$files host files, $(($(wc -l <"$work/out.csv") - 1)) CSV rows"
