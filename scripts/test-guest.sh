#!/usr/bin/env bash
# scripts/test-guest.sh [BUILD_DIR]: torvin on a real kernel. Boots a QEMU
# guest (TCG; Debian's kernel, a busybox initramfs carrying torvin's install
# tree) with the SMBIOS tables of a server (a 64-bit entry point, three
# memory slots), an in-band BMC (KCS, served by OpenIPMI's ipmi_sim with the
# tests' Vexa module, its own FRU device 0 and three located FRU devices, on
# loopback), a USB device, a
# SCSI tape, an NVMe controller, two SCSI disks and an e1000e network adapter;
# runs torvin, dmidecode, ipmitool, nvme-cli, sg_inq and ethtool inside and
# checks torvin against them (tests/guest/check.py), then the failure modes
# the guest asks the host for (the BMC refusing the Vexa card's request, the
# BMC stopped) and those it makes itself (a user who is not root, no IPMI
# device).
# Installs the Debian packages it needs; in CI (CI=true) a package that cannot
# be installed fails the run, elsewhere it skips the test. Reading the kernel
# in /boot takes root.
# Env: OUT (the results, default: a temporary folder removed afterwards),
#      GUEST_TIMEOUT (seconds, default 300).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/default}" && pwd)
t_start=$(date +%s.%N)

packages=(qemu-system-x86 linux-image-amd64 busybox-static cpio gzip openipmi ipmitool dmidecode python3 cmake
  nvme-cli sg3-utils ethtool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || true
  fi
  still=()
  for p in "${missing[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || still+=("$p")
  done
  if [ ${#still[@]} -gt 0 ]; then
    echo "test-guest: missing Debian packages: ${still[*]}" >&2
    if [ "${CI:-}" = true ]; then exit 1; fi
    echo "test-guest: skipped (install them as root to run it)" >&2
    exit 0
  fi
fi

kernel=$(ls /boot/vmlinuz-*-amd64 2>/dev/null | sort -V | tail -1 || true)
mods=/lib/modules/${kernel#/boot/vmlinuz-}
fail() { echo "test-guest: $*" >&2; exit 1; }
[ -n "$kernel" ] && [ -r "$kernel" ] || fail "no readable kernel /boot/vmlinuz-*-amd64 (reading it takes root)"
[ -e "$mods/modules.dep" ] || fail "missing $mods/modules.dep"
simmod=$build/lib/vexa_sim_device.so
fruwriter=$build/bin/write_fru_image
for f in "$build/bin/torvin" "$simmod" "$fruwriter"; do [ -e "$f" ] || fail "missing $f (build the tree first)"; done

work=$(mktemp -d /tmp/test-guest.XXXXXX)
out=${OUT:-$work/results}
sim_pid="" qemu_pid=""
stop() { # PID: ends one process this script started
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then kill "$1"; wait "$1" 2>/dev/null || true; fi
}
cleanup() { stop "$qemu_pid"; exec 3>&- || true; stop "$sim_pid"; rm -rf "$work"; }
trap cleanup EXIT

# --- the BMC: ipmi_sim with its own FRU device 0 (the system's serial, no
# locator record, as most BMCs have it), three FRU devices that locator
# records name, the Vexa card's controller (its answer file: completion code,
# then the text) and a VM interface on a loopback TCP port for QEMU's
# ipmi-bmc-extern.
"$fruwriter" "$work/fru0.bin" board Veltro "Q400 System Board" KQ7X2L9B 00D4300 product Veltro "System Q400 M2" 5301AC1 KQ7X2L9
"$fruwriter" "$work/fru1.bin" board Veltro "System Planar" Y010UF98A01 00D4321
"$fruwriter" "$work/fru2.bin" board "Acme Power" "PSU board" S2B BP-1 product Acme "PSU 750W" PP-750 K1A0B3
"$fruwriter" "$work/fru3.bin" product Acme "PSU 750W" PP-750 K1A0C7
printf '\x001.2.3-A' >"$work/vexa-answer.bin"
port=""
for p in $(shuf -i 20000-60000 -n 50); do
  h=$(printf ':%04X ' "$p"); grep -q "$h" /proc/net/tcp /proc/net/tcp6 /proc/net/udp || { port=$p; break; }
done
[ -n "$port" ] || fail "no free port"
locator() { # ID NAME: a FRU Device Locator record for a logical FRU device on the BMC
  local hex=() i
  for ((i = 0; i < ${#2}; i++)); do hex+=("$(printf '0x%02x' "'${2:i:1}")"); done
  printf 'main_sdr_add 0x20 0x00 0x00 0x51 0x11 0x%02x 0x20 0x%02x 0x80 0x00 0x00 0x10 0x00 0x0a 0x%02x 0x00 0x%02x %s\n' \
    $((11 + ${#2})) "$1" "$1" $((0xC0 | ${#2})) "${hex[*]}"
}
{
  echo 'mc_setbmc 0x20'
  # Device support 9Fh: sensors, SDR repository, SEL, FRU inventory (device
  # 0), event receiver, chassis.
  echo 'mc_add 0x20 0 no-device-sdrs 0x23 9 8 0x9f 0x1291 0xf02'
  for i in 0 1 2 3; do echo "mc_add_fru_data 0x20 $i $(stat -c %s "$work/fru$i.bin") file 0 \"$work/fru$i.bin\""; done
  locator 1 Planar
  locator 2 PSU1
  locator 3 PSU2
  echo 'mc_enable 0x20'
} >"$work/bmc.emu"
cat >"$work/sim.conf" <<EOF
name "guestbmc"
loadlib "$simmod" "$work/vexa-answer.bin"
set_working_mc 0x20
  serial 15 127.0.0.1 $port codec VM
EOF
mkdir "$work/state"; mkfifo "$work/sim.in" # ipmi_sim ends at the end of its standard input
ipmi_sim -d -c "$work/sim.conf" -f "$work/bmc.emu" -s "$work/state" <"$work/sim.in" >"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/sim.in"
listening() { grep -q "$(printf ':%04X 00000000:0000 0A' "$port")" /proc/net/tcp; }
for _ in $(seq 100); do listening && break; sleep 0.05; done
listening || { cat "$work/sim.log" >&2; fail "ipmi_sim did not come up"; }

# --- the initramfs: busybox, torvin's install tree, the peers (ipmitool,
# dmidecode, nvme-cli, sg_inq, ethtool) with their libraries, the kernel
# modules in load order.
root=$work/root
mkdir -p "$root"/{bin,proc,sys,dev,tmp,usr/bin,lib/modules}
cp /bin/busybox "$root/bin/"
ln -s busybox "$root/bin/sh"
cmake --install "$build" --prefix "$root/usr" --strip >/dev/null
for peer in ipmitool dmidecode nvme sg_inq ethtool; do
  cp "$(PATH=$PATH:/usr/sbin:/sbin command -v $peer)" "$root/usr/bin/"
done
# ldd fails on the scripts among them; what it prints for the others counts.
find "$root/usr" -type f \( -perm -u+x -o -name '*.so*' \) -print0 | { xargs -0 ldd 2>/dev/null || true; } |
  awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\/lib/ {print $1}' | grep -v "^$root" | sort -u |
  while read -r l; do cp -L --parents "$l" "$root"; done
declare -A seen=() params=([scsi_debug]="ptype=1 dev_size_mb=1")
addmod() { # PATH below $mods, after the modules it needs
  local p=$1 d
  [ -n "${seen[$p]:-}" ] && return
  seen[$p]=1
  for d in $(grep "^$p:" "$mods/modules.dep" | cut -d: -f2); do addmod "$d"; done
  cp "$mods/$p" "$root/lib/modules/"
  local name; name=$(basename "$p"); name=${name%.ko*}
  echo "$(basename "$p") ${params[$name]:-}" >>"$root/modules.list"
}
for m in ipmi_msghandler ipmi_si ipmi_devintf xhci-pci dummy_hcd libcomposite usb_f_acm scsi_debug st \
  nvme virtio_pci virtio_scsi sd_mod e1000e; do
  path=$(grep -oE "^[^:]*/${m//[-_]/[-_]}\.ko[^:]*:" "$mods/modules.dep" | tr -d :)
  [ -n "$path" ] || fail "kernel module $m not found in $mods"
  addmod "$path"
done
cp "$here/tests/guest/init" "$root/init"
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz"
t_initrd=$(date +%s.%N)

# --- boot: a server's SMBIOS tables (QEMU adds type 38 for the KCS
# interface), the BMC, a USB disk on xHCI, an NVMe controller, two disks on a
# virtio SCSI adapter (firmware revisions as QEMU's ver= sets them, one with
# a world wide name), an e1000e adapter; the guest powers off when done.
smbios=(
  -smbios "type=0,vendor=Veltro,version=-[A8E123BUS-1.07]-,date=11/05/2023,release=1.7"
  -smbios "type=1,manufacturer=Veltro,product=Veltro System Q400 M2 -[5301AC1]-,version=00,serial=KQ7X2L9,uuid=6f1c0a3e-2b4d-4e5f-8a9b-0c1d2e3f4a5b,sku=5301AC1,family=Veltro System Q"
  -smbios "type=2,manufacturer=Veltro,product=00D4321,version=A1,serial=Y010UF98A01,asset=PLANAR-0042,location=Planar"
  -smbios "type=3,manufacturer=Veltro,version=N/A,serial=KQ7X2L9,asset=ASSET-0042,sku=CHASSIS-Q400"
  -smbios "type=4,sock_pfx=CPU,manufacturer=Veltro Silicon,version=Q400 Processor,serial=CPU0SN4411,asset=CPU-ASSET,part=Q400-P"
  -smbios "type=11,value=Veltro Tessal System Management Processor -[TSP155A-1.12]-,value=Veltro Preboot Diagnostics (DSA) 4.12 -[DSYT83D-4.12]-,value=Veltro ServerGuide 9.63"
)
# Three memory slots in three layouts: a DDR4 module of SMBIOS 3.2 (its part
# number padded with blanks, as SPD data has it), a DDR5 module of 3.3 whose
# size and speed are in the extended fields, an empty slot of 2.8. QEMU makes
# one slot per 16 GB; its own type 17 gives way to these.
dimm() { "$here/tests/guest/memory-device.py" "$work/dimm$1.bin" "${@:2}"; smbios+=(-smbios "file=$work/dimm$1.bin"); }
dimm 0 0x1100 0x54 0x100 0x1A 3200 "DIMM 0" "P0 CHANNEL A" Samsung 7638D307 DIMM-ASSET0 "M393A2K40DB3-CWE    "
dimm 1 0x1101 0x5C 0x7FFF/256 0x22 0xFFFF/4800 "DIMM 1" "P0 CHANNEL B" "SK Hynix" 2F1A3B4C DIMM-ASSET1 HMCG78AEBRA107N
dimm 2 0x1102 0x28 0 0x02 0 "DIMM 2" "P0 CHANNEL C" "NO DIMM" "NO DIMM" "NO DIMM" "NO DIMM"
for img in usb nvme disk1 disk2; do truncate -s 16M "$work/$img.img"; done
devices=(
  -drive if=none,id=nvme0,format=raw,file="$work/nvme.img" -device nvme,drive=nvme0,serial=NVME0042
  -device virtio-scsi-pci,id=scsi0
  -drive if=none,id=disk1,format=raw,file="$work/disk1.img"
  -device scsi-hd,bus=scsi0.0,drive=disk1,scsi-id=0,ver=2.5+,serial=DISK0042,wwn=0x5000c500a1b2c3d4
  -drive if=none,id=disk2,format=raw,file="$work/disk2.img"
  -device scsi-hd,bus=scsi0.0,drive=disk2,scsi-id=1,ver=1.07,serial=DISK0043
  -netdev user,id=net0,restrict=on -device e1000e,netdev=net0
)
t_boot=$(date +%s.%N)
qemu-system-x86_64 -accel tcg -machine pc,smbios-entry-point-type=64 -m 512 -smp 1 \
  -display none -monitor none -serial "file:$work/console.log" -no-reboot -nic none \
  -kernel "$kernel" -initrd "$work/initrd.gz" -append "console=ttyS0 quiet panic=-1" "${smbios[@]}" \
  -chardev "socket,id=ipmi0,host=127.0.0.1,port=$port,reconnect=1" \
  -device ipmi-bmc-extern,chardev=ipmi0,id=bmc0 -device isa-ipmi-kcs,bmc=bmc0 \
  -device qemu-xhci,id=xhci -drive if=none,id=usbdisk,format=raw,file="$work/usb.img" \
  -device usb-storage,bus=xhci.0,drive=usbdisk,serial=QM00042 "${devices[@]}" >"$work/qemu.log" 2>&1 &
qemu_pid=$!
deadline=$(($(date +%s) + ${GUEST_TIMEOUT:-300}))
refused="" stopped=""
# The failure modes the guest asks for with "@@ host WHAT", each made once:
# the BMC refusing the card's request (completion code C1h), the BMC stopped.
act_for_guest() {
  if [ -z "$refused" ] && grep -q '@@ host refuse-vexa' "$work/console.log" 2>/dev/null; then
    printf '\xc1' >"$work/vexa-answer.bin"; refused=1
  fi
  if [ -z "$stopped" ] && grep -q '@@ host stop-bmc' "$work/console.log" 2>/dev/null; then
    stop "$sim_pid"; sim_pid=""; stopped=1
  fi
}
while kill -0 "$qemu_pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do act_for_guest; sleep 0.2; done
timed_out=""
kill -0 "$qemu_pid" 2>/dev/null && timed_out=1
t_end=$(date +%s.%N)
stop "$qemu_pid"; qemu_pid=""
exec 3>&-
stop "$sim_pid"; sim_pid=""

# --- results: one file per command; base64 sections decoded.
mkdir -p "$out"
tr -d '\r' <"$work/console.log" >"$out/console.log"
cp "$work/sim.log" "$out/ipmi_sim.log"
cp "$work/qemu.log" "$out/qemu.log"
awk -v dir="$out" '/^@@BEGIN /{f=dir "/" $2; printf "" > f; next} /^@@END /{close(f); f=""; next} f{print > f}' "$out/console.log"
for f in "$out"/*.b64; do [ -e "$f" ] && base64 -d "$f" >"${f%.b64}"; done
awk -v a="$t_start" -v b="$t_initrd" -v c="$t_boot" -v d="$t_end" 'BEGIN {
  printf "test-guest: BMC and initramfs %.1f s, guest %.1f s\n", b - a, d - c }'
[ -z "$timed_out" ] || { tail -20 "$out/console.log" >&2; fail "the guest did not finish in ${GUEST_TIMEOUT:-300} s"; }
grep -q '^@@ uptime-done' "$out/console.log" || { tail -20 "$out/console.log" >&2; fail "the guest did not finish its run"; }
awk '/^@@ time / { t[$3] = ($6 - $5) / $4 }
  END { if ("torvin-live" in t) printf "test-guest: a live inventory %.2f s a run (both plug-ins, every class); its peers %.2f s (dmidecode, ipmitool mc info and fru print, nvme id-ctrl, sg_inq, ethtool -i)\n", t["torvin-live"], t["peers"] }' "$out/console.log"
python3 "$here/tests/guest/check.py" "$out"
awk -v a="$t_start" -v e="$(date +%s.%N)" 'BEGIN { printf "test-guest: passed in %.1f s\n", e - a }'
