#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# As root it installs them; otherwise it prints the command to run and stops.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
    libgl-dev libsqlite3-dev libpq-dev libsodium-dev
    libquazip1-qt6-dev libpugixml-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev poppler-utils fonts-dejavu-core
    postgresql postgresql-contrib python3
    # Documents are printed and turned into PDF through LibreOffice (its tests need it too), and
    # the program shows the user its documents in LibreOffice Writer, its workbooks in Calc and
    # its PDF files in Draw: the packages with the desktop interface (they replace the -nogui ones).
    libreoffice-writer libreoffice-calc libreoffice-draw
    # The office chain runs on a private X display of its own (tests/chain/xvfb.sh).
    xvfb xauth
    # The fuzz targets are built with clang and its libFuzzer (scripts/fuzz.sh).
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
