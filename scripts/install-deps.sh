#!/usr/bin/env bash
# Installs the Debian packages that build and test the project. Safe to run
# again: apt-get skips what is already there. Run as root or with sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libboost-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dmidecode i2c-tools valgrind strace libclang-rt-14-dev bash-completion
  libfreeipmi-dev libgcrypt20-dev openipmi libopenipmi-dev freeipmi-tools ipmitool
  nvme-cli sg3-utils ethtool
  ansible ansible-lint prometheus-node-exporter prometheus systemd
  lintian clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
