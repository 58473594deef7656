#!/usr/bin/env bash
# Installs the Debian packages that are missing: those to build and run Corvane,
# with --package also those that make its Debian package, and with --tests
# those its tests need (the tests make and check the package too).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
          libsodium-dev libssl-dev libsqlite3-dev libxlsxwriter-dev libqpdf-dev
          libcurl4-openssl-dev)
# The fonts come from the same list as the Debian package's Depends.
mapfile -t fonts < <(grep -v '^#' "$(dirname "$0")/../packaging/fonts")
packages+=("${fonts[@]}")
packaging=(dpkg-dev librsvg2-bin desktop-file-utils)
case "${1:-}" in
    --package) packages+=("${packaging[@]}") ;;
    --tests) packages+=("${packaging[@]}" lintian postgresql poppler-utils python3 python3-openpyxl
                   qpdf python3-aiosmtpd openssl) ;;
esac

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
