#!/usr/bin/env bash
# Checks the Debian package that ./package wrote, without installing it: its
# files, its dependencies, its desktop entry, the binary it carries and its
# hardening, a manual page and a README that document every option the binary offers, a
# changelog of the version, and lintian with no error or warning.
# Usage: check_package.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

shopt -s nullglob
debs=("$source_dir"/dist/corvane_"$version"_*.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one dist/corvane_${version}_*.deb (run ./package), found ${#debs[@]}"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/corvane ./usr/share/applications/corvane.desktop \
            ./usr/share/icons/hicolor/scalable/apps/corvane.svg \
            ./usr/share/icons/hicolor/48x48/apps/corvane.png \
            ./usr/share/icons/hicolor/256x256/apps/corvane.png \
            ./usr/share/man/man1/corvane.1.gz ./usr/share/doc/corvane/copyright \
            ./usr/share/doc/corvane/changelog.gz; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6sql6-psql libqt6sql6-sqlite libqt6widgets6 libsodium23 libxlsxwriter4; do
    grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Every font that draws a script of the office's names, as a whole entry.
for package in $(grep -v '^#' "$source_dir/packaging/fonts"); do
    grep -qE "(^|, )$package(,|$| )" <<<"$depends" || fail "Depends lacks the font $package: $depends"
done
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/corvane.desktop" \
    || fail "the desktop entry does not validate"

export QT_QPA_PLATFORM=offscreen
printed=$("$unpacked/usr/bin/corvane" --version)
[[ "$printed" == "Corvane $version" ]] || fail "--version printed '$printed'"

manual=$(zcat "$unpacked/usr/share/man/man1/corvane.1.gz")
grep -q "Corvane $version" <<<"$manual" || fail "the manual page does not carry version $version"
readme=$(<"$source_dir/README.md")
for option in $("$unpacked/usr/bin/corvane" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$manual" || fail "the manual page does not document $option"
    grep -qF -- "\`$option" <<<"$readme" || fail "the README's options do not name $option"
done
grep -q CORVANE_DATABASE <<<"$manual" || fail "the manual page does not document CORVANE_DATABASE"

# The hardening Debian asks of a binary: position-independent, its relocations
# read-only and bound at start, the stack protected, library calls fortified.
binary="$unpacked/usr/bin/corvane"
readelf -h "$binary" | grep -q 'Type:.*DYN' || fail "the binary is not position-independent"
readelf -l "$binary" | grep -q GNU_RELRO || fail "the binary lacks RELRO"
readelf -d "$binary" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "the binary is not bound now"
symbols=$(readelf --dyn-syms -W "$binary")
grep -q __stack_chk_fail <<<"$symbols" || fail "the binary's stack is not protected"
grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "the binary calls no fortified function"

zcat "$unpacked/usr/share/doc/corvane/changelog.gz" | head -1 | grep -qF "corvane ($version)" \
    || fail "the changelog does not begin with version $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$unpacked/usr/share/doc/corvane/copyright" || fail "the copyright file is not machine-readable"

findings=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $findings"
echo "PASS: $deb"
