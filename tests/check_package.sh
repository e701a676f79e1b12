#!/usr/bin/env bash
# Checks the Debian package that scripts/package made:
#
#   bash tests/check_package.sh build-package/vorn_VERSION_ARCH.deb
#
# Its fields (the name, the program's own version, this host's
# architecture, a Depends that names the package of every shared library
# the program loads, and for a static program its C library's release);
# its files (the stripped program, the manual page, the completion, the
# README and the licence, nothing else); what it installs runs; and dpkg installs it and removes it again, every file with it, in a
# dpkg database of its own (the host's is left alone).
set -euo pipefail
deb=$1
fail() { echo "check_package: $deb: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ "$(dpkg-deb -f "$deb" Package)" = vorn ] || fail "Package is not vorn"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vorn_${version}_$(dpkg --print-architecture).deb" ] || fail "its name"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort | paste -sd ' ')
want="./usr/bin/vorn ./usr/share/bash-completion/completions/vorn ./usr/share/doc/vorn/README.md"
want+=" ./usr/share/doc/vorn/copyright ./usr/share/man/man1/vorn.1.gz"
[ "$files" = "$want" ] || fail "holds $files, not $want"
dpkg-deb -c "$deb" | awk '{print $2}' | grep -qv '^root/root$' && fail "a file not owned by root"

dpkg-deb -x "$deb" "$work/x"
program=$work/x/usr/bin/vorn
[ "$("$program" --version)" = "vorn $version" ] || fail "vorn --version is not $version"
readelf -S "$program" | grep -q '\.symtab' && fail "the program is not stripped"
gzip -dc "$work/x/usr/share/man/man1/vorn.1.gz" | groff -man -ww -z 2>"$work/groff" ||
  fail "the manual page does not render"
[ ! -s "$work/groff" ] || fail "the manual page: $(cat "$work/groff")"
bash --norc -c "source '$work/x/usr/share/bash-completion/completions/vorn' && complete -p vorn" \
  >/dev/null || fail "the completion does not load"

# Every shared library the program loads comes from a package it depends on.
depends=$(dpkg-deb -f "$deb" Depends)
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(ldconfig -p | awk -v l="$library" '$1 == l {print $NF; exit}')
  [ -n "$path" ] || continue
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) ||
    owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -n "$owner" ] || continue
  case ", $depends" in *", $owner "* | *", $owner,"* | *", $owner") ;; *)
    fail "the program loads $library of $owner, which Depends ($depends) does not name" ;;
  esac
done

# A static program loads the C library's character-set modules at run time:
# the C library it depends on is the release it was linked with.
if ! readelf -l "$program" | grep -q 'INTERP'; then
  case "$depends" in *"libc6 (>= "*"libc6 (<< "*) ;; *)
    fail "the static program's Depends ($depends) does not hold the C library to its release" ;;
  esac
fi

# dpkg -i and dpkg -r, into a root of its own: the Depends are the host's.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>&1 ||
  fail "dpkg -i failed"
[ "$("$root/usr/bin/vorn" --version)" = "vorn $version" ] || fail "the installed vorn does not run"
dpkg --root="$root" -s vorn | grep -q '^Status: install ok installed' || fail "not installed"
dpkg --root="$root" --force-script-chrootless -r vorn >/dev/null 2>&1 || fail "dpkg -r failed"
left=$(cd "$root" && { find usr -type f 2>/dev/null || true; } | paste -sd ' ')
[ -z "$left" ] || fail "dpkg -r left $left"
echo "check_package: $deb holds and installs what it should"
