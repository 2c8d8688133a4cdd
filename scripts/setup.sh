#!/usr/bin/env bash
# Installs the Debian packages Kordavin needs, where they are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-pdf-dev libqt6sql6-sqlite libsqlite3-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core fonts-urw-base35
  qt6-translations-l10n sqlite3
  xvfb openbox icewm mutter fluxbox dbus-daemon x11-utils libxcb1-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
