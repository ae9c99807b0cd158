#!/usr/bin/env bash
# The Windows build under Wine. Installs mingw-w64 and Wine where it can,
# cross-builds the "windows-release" preset (-O3, as the DLL ships) and builds
# the Linux one, then:
#   - runs `torvin query --format json` on every sample profile and on every
#     SMBIOS dump of tests/data/smbios with both builds, and compares standard
#     output (but the run's time and host name), standard error and the exit
#     code byte for byte;
#   - checks what the plug-in DLL does with each load notification;
#   - reads this machine's table through Wine's firmware table API.
# Paths: a file named on the command line is printed as typed, by both builds
# alike. A path torvin joins itself (a profile's dump file in the profile's
# folder) has a '\' before its last part on Windows; the one run that prints
# such a path compares with every '\' of the Windows output read as '/'.
# Where mingw-w64 or Wine cannot be installed or Wine cannot start, it fails
# in CI (CI=true), which installs what it needs, and elsewhere says so and
# exits 0, so that a developer's machine without Wine still runs the rest.
set -euo pipefail
cd "$(dirname "$0")/.."

unavailable() {
  if [ "${CI:-}" = true ]; then
    echo "test-windows: FAILED: $*" >&2
    exit 1
  fi
  echo "test-windows: not run: $*"
  exit 0
}

# The posix flavour of the compiler (see cmake/toolchain-mingw64.cmake) and the
# 64-bit Wine loader; recommended packages (fonts, 32-bit Wine) are not needed.
packages=(g++-mingw-w64-x86-64-posix wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null && sudo -n true 2> /dev/null || unavailable "${missing[*]} missing, and no root to install them"
    sudo="sudo -n"
  fi
  export DEBIAN_FRONTEND=noninteractive
  echo "test-windows: installing ${missing[*]}"
  { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null; } \
    || unavailable "cannot install ${missing[*]}"
fi
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || unavailable "$wine is missing"

# A prefix of its own, with no desktop integration and no Mono or Gecko
# installers (they would want to download).
WINEPREFIX="$(mktemp -d /tmp/spfw-wine.XXXXXX)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work="$(mktemp -d /tmp/spfw-windows.XXXXXX)"
cleanup() {
  WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wineserver64 -k 2> /dev/null || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
# One wineserver for the whole script: a server that shuts down between two
# runs can drop the next client ("wine client error: ... Connection reset
# by peer"), which says nothing about torvin.
/usr/lib/wine/wineserver64 -p || unavailable "the wineserver does not start"
timeout 300 "$wine" wineboot --init > /dev/null 2>&1 || unavailable "Wine does not start (wineboot --init failed)"

scripts/install-deps.sh
cmake --preset default > /dev/null
cmake --build --preset default -j"$(nproc)" --target torvin
cmake --preset windows-release > /dev/null
cmake --build --preset windows-release -j"$(nproc)"

linux=build/default/bin/torvin
emptyMachine="$work/empty-machine"
mkdir -p "$emptyMachine"
windows=build/windows-release/bin/torvin.exe
runs=0
differ=0

# Runs one query with both builds and compares what they print. With
# SLASHES=1, a '\' (in JSON '\\') of the Windows output counts as '/'.
compare() {
  local name="$1"
  shift
  local l="$work/linux" w="$work/windows" lrc=0 wrc=0
  # The Linux side sees a machine without devices: this machine's microcode,
  # disks and NICs come from Linux sources that the Windows build has not.
  TORVIN_ROOT="$emptyMachine" "$linux" query --format json "$@" > "$l.out" 2> "$l.err" || lrc=$?
  "$wine" "$windows" query --format json "$@" > "$w.out" 2> "$w.err" || wrc=$?
  if grep -q '^wine client error' "$w.err"; then
    echo "test-windows: Wine lost its server during $name; running it again"
    wrc=0
    "$wine" "$windows" query --format json "$@" > "$w.out" 2> "$w.err" || wrc=$?
  fi
  # When and where a run was made differs from run to run.
  sed -i -E '/^    "(time|hostName)": /d' "$l.out" "$w.out"
  if [ "${SLASHES:-0}" = 1 ]; then
    sed -i 's#\\\\#/#g' "$w.out"
    sed -i 's#\\#/#g' "$w.err"
  fi
  runs=$((runs + 1))
  if [ "$lrc" != "$wrc" ] || ! cmp -s "$l.out" "$w.out" || ! cmp -s "$l.err" "$w.err"; then
    differ=$((differ + 1))
    echo "test-windows: DIFFERS: $name (exit $lrc on Linux, $wrc on Windows)"
    diff "$l.out" "$w.out" | head -20 || true
    diff "$l.err" "$w.err" | head -20 || true
  fi
}

for profile in profiles/*.json; do
  compare "$profile" --profile "$profile"
done
for dump in tests/data/smbios/*.bin tests/data/smbios/sysfs/*/*.bin; do
  compare "$dump" --smbios-dump "$dump"
done
# A profile beside a dump whose entry point checksum is wrong: the message names the dump.
cp tests/data/smbios/pydmi-hp-proliant-dl385-g1.bin "$work/broken.smbios.bin"
printf '\377' | dd of="$work/broken.smbios.bin" bs=1 seek=4 conv=notrunc status=none
echo '{"format": 1, "machineType": "5301", "smbios": {"dump": "broken.smbios.bin"}}' > "$work/broken.json"
SLASHES=1 compare "a profile naming a broken dump" --profile "$work/broken.json" VeltroSG_SystemBIOSElement
echo "test-windows: $runs queries, $differ answered differently by the Windows build"

checks=0
(cd build/windows-release && "$wine" bin/load_notifications_check.exe lib/torvin/plugins/spfirmwarevpd.pi.dll \
  share/torvin/schema share/torvin/profiles/default.json) || checks=1

# Wine makes up a table from what Linux shows; it must read without a fault.
live_rc=0
"$wine" "$windows" query --live --format json VeltroSG_SystemBIOSElement > "$work/live.json" 2> /dev/null || live_rc=$?
if [ "$live_rc" -eq 0 ] && jq -e '(.queries[0].instances | length > 0) and
      ([.log[] | select(.text | startswith("SMBIOS library:"))] | length == 0)' "$work/live.json" > /dev/null; then
  echo "ok:   --live reads the table through GetSystemFirmwareTable"
else
  echo "FAIL: --live under Wine (exit $live_rc): $(jq -c '.log' "$work/live.json" 2> /dev/null | head -c 2000)"
  checks=1
fi

[ "$differ" -eq 0 ] && [ "$checks" -eq 0 ] || exit 1
echo "test-windows: passed"
