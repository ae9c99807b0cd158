#!/usr/bin/env bash
# The FRU inventory of a BMC over RMCP+ (docs/performance.md, "BMC FRU
# inventory"): torvin against FreeIPMI's ipmi-fru on the same simulated BMC
# (OpenIPMI's ipmi_sim on loopback) with 3 and with 10 FRU devices (device 0
# and located ones), every field of the three areas in each.
#   - wall and CPU time in interleaved rounds (spfw_bench_interleave) of
#     `torvin query --bmc ... ipmi-fru` and of ipmi-fru with a cold SDR
#     cache; each runs in the same small wrapper, which gives ipmi-fru a new,
#     empty cache directory and removes it afterwards (torvin makes and
#     removes its own);
#   - the packets of one inventory each way, counted by a UDP relay
#     (bench/udp_count.py).
# Needs ipmi_sim (openipmi), ipmi-fru (freeipmi-tools) and python3.
#   bench/fru-bmc.sh [BUILD_DIR]      default: build/default; ROUNDS=200
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
rounds=${ROUNDS:-200}
for tool in ipmi_sim ipmi-fru python3 "$build/bin/torvin" "$build/bin/write_fru_image" \
  "$build/bin/spfw_bench_interleave"; do
  command -v "$tool" >/dev/null || { echo "fru-bmc.sh: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

password=bench-secret-1
printf '%s\n' "$password" >"$work/password"
chmod 600 "$work/password"
printf 'password %s\n' "$password" >"$work/freeipmi.conf"
chmod 600 "$work/freeipmi.conf"
printf '{"format": 1, "description": "no SP", "machineType": "8870", "sp": {"kind": "none"}}\n' >"$work/profile.json"

free_port() {
  local p
  for p in $(shuf -i 20000-60000 -n 50); do
    grep -qi "$(printf ':%04X ' "$p")" /proc/net/udp || { echo "$p"; return; }
  done
  echo "fru-bmc.sh: no free UDP port" >&2; exit 2
}

# start_bmc N DIR: ipmi_sim with FRU devices 0 .. N-1, 1 .. N-1 named by
# locator records; prints the port.
start_bmc() {
  local n=$1 dir=$2 port i name hex c
  mkdir -p "$dir/state"
  port=$(free_port)
  {
    echo 'mc_setbmc 0x20'
    echo 'mc_add 0x20 0 no-device-sdrs 0x23 9 8 0x9f 0x1291 0xf02'
    for ((i = 0; i < n; i++)); do
      "$build/bin/write_fru_image" "$dir/fru$i.bin" board "Maker $i" "Board $i" "BS-$i" "BP-$i" \
        product "Maker $i" "Unit $i" "PP-$i" "PS-$i"
      echo "mc_add_fru_data 0x20 $i $(stat -c %s "$dir/fru$i.bin") file 0 \"$dir/fru$i.bin\""
      [ "$i" -eq 0 ] && continue
      name="Unit$i" hex=""
      for ((c = 0; c < ${#name}; c++)); do hex+=" $(printf '0x%02x' "'${name:c:1}")"; done
      printf 'main_sdr_add 0x20 0x00 0x00 0x51 0x11 0x%02x 0x20 0x%02x 0x80 0x00 0x00 0x10 0x00 0x0a 0x%02x 0x00 0x%02x%s\n' \
        $((11 + ${#name})) "$i" "$i" $((0xC0 | ${#name})) "$hex"
    done
    echo 'mc_enable 0x20'
  } >"$dir/bmc.emu"
  cat >"$dir/lan.conf" <<CONF
name "benchbmc"
set_working_mc 0x20
  startlan 1
    addr 127.0.0.1 $port
    priv_limit admin
    allowed_auths_callback md5
    allowed_auths_user md5
    allowed_auths_operator md5
    allowed_auths_admin md5
    guid a123456789abcdefa123456789abcdef
  endlan
  user 2 true "admin" "$password" admin 10 md5
CONF
  ipmi_sim -c "$dir/lan.conf" -f "$dir/bmc.emu" -s "$dir/state" -n >"$dir/sim.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -qi "$(printf ':%04X ' "$port")" /proc/net/udp && break; sleep 0.05; done
  echo "$port"
}

# The wrapper both commands run in: a new SDR cache directory, the command
# with it as $CACHE, the directory removed.
cat >"$work/cold.sh" <<'WRAP'
#!/bin/sh
CACHE=$(mktemp -d)
export CACHE
"$@"
status=$?
rm -rf "$CACHE"
exit $status
WRAP
chmod +x "$work/cold.sh"
cat >"$work/ipmi-fru-cold.sh" <<WRAP
#!/bin/sh
exec env HOME="\$CACHE" ipmi-fru --config-file $work/freeipmi.conf -h "\$1" -u admin -l OPERATOR -I 3 -D LAN_2_0 \
  -W opensesspriv --sdr-cache-directory "\$CACHE"
WRAP
chmod +x "$work/ipmi-fru-cold.sh"

torvin_of() { echo "$work/cold.sh $build/bin/torvin query --profile $work/profile.json --bmc 127.0.0.1:$1 --bmc-user admin --bmc-password-file $work/password --format json ipmi-fru"; }
ipmifru_of() { echo "$work/cold.sh $work/ipmi-fru-cold.sh 127.0.0.1:$1"; }

commands=()
for n in 3 10; do
  port=$(start_bmc "$n" "$work/bmc$n")
  eval "port$n=$port"
  # Both must read every device before they are timed.
  got=$(CACHE=$(mktemp -d) sh -c "$(ipmifru_of "$port" | cut -d' ' -f2-); rm -rf \$CACHE" | grep -c '^FRU Inventory Device' || true)
  [ "$got" -eq "$n" ] || { echo "fru-bmc.sh: ipmi-fru read $got of $n devices" >&2; exit 1; }
  got=$($(torvin_of "$port" | cut -d' ' -f2-) | grep -c '"class": "VeltroSG_IPMIFRU"' || true)
  [ "$got" -eq "$n" ] || { echo "fru-bmc.sh: torvin read $got of $n devices" >&2; exit 1; }
  commands+=("torvin_$n=$(torvin_of "$port")" "ipmi_fru_$n=$(ipmifru_of "$port")")
done

echo "== wall and CPU time: $rounds interleaved rounds, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
"$build/bin/spfw_bench_interleave" --rounds "$rounds" --warmup 5 "${commands[@]}" | tee "$work/times.tsv" | column -t
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$work/times.tsv"; }
echo "== torvin / ipmi-fru, ratios of the medians: wall time, CPU time"
for n in 3 10; do
  awk -v a="$(median "torvin_$n" 2)" -v b="$(median "ipmi_fru_$n" 2)" -v ca="$(median "torvin_$n" 7)" \
    -v cb="$(median "ipmi_fru_$n" 7)" -v n="$n" 'BEGIN {printf "%2d devices  %5.2f %5.2f\n", n, a / b, ca / cb}'
done

echo "== packets of one inventory, to the BMC / from it"
for n in 3 10; do
  eval "bmcport=\$port$n"
  for who in torvin ipmi_fru; do
    relay=$(free_port)
    python3 "$root/bench/udp_count.py" "$relay" "$bmcport" "$work/count" &
    rp=$!
    sleep 0.3
    if [ "$who" = torvin ]; then cmd=$(torvin_of "$relay"); else cmd=$(ipmifru_of "$relay"); fi
    $cmd >/dev/null
    kill "$rp"; wait "$rp" 2>/dev/null || true
    printf '%2d devices  %-8s %s\n' "$n" "$who" "$(cat "$work/count")"
  done
done
