#!/usr/bin/env bash
# world3d-thumbnail the way a desktop runs thumbnailers: under bubblewrap
# with every namespace unshared (no network), an empty environment (no
# HOME, no DISPLAY), only /usr and the library folders read-only, the
# input file read-only, the output folder writable and a fresh /tmp. It
# must make the picture there, one file and a batch. Then, where strace is
# installed, the same run outside the sandbox may open nothing but its
# libraries, the machine's processor list, its own /proc entries, the
# input and the output: no font, home, configuration or display lookup.
# Skipped (status 77) where bubblewrap is missing or cannot create
# namespaces (a container without user namespaces, say).
#
# Usage: sandbox_test.sh PATH/TO/world3d-thumbnail WORK_FOLDER
set -u

program=$(realpath "$1")
work=$(realpath -m "$2")
if ! command -v bwrap >/dev/null; then
  echo "SKIP: bubblewrap (bwrap) is not installed"
  exit 77
fi
if ! bwrap --unshare-all --ro-bind / / true 2>/dev/null; then
  echo "SKIP: bubblewrap cannot create namespaces here: $(bwrap --unshare-all --ro-bind / / true 2>&1)"
  exit 77
fi
rm -rf "${work}"
mkdir -p "${work}/in" "${work}/out"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# png_side FILE: the width and height in the PNG's header, or nothing.
png_side() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || return
  echo "$(od -An -j16 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')x$(od -An -j20 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')"
}

printf 'v 0 0 0\nv 4 0 0\nv 4 3 0\nv 0 3 0\nv 2 1.5 3\nf 1 4 3 2\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n' \
  >"${work}/in/pyramid.obj"
cp "${work}/in/pyramid.obj" "${work}/in/second.obj"
printf '%s\n' "${work}/in/pyramid.obj" "file://${work}/in/second.obj" >"${work}/in/list.txt"

# The system's library folders as they are: links on a merged /usr.
system=()
for folder in bin sbin lib lib32 lib64 libx32; do
  if [ -L "/${folder}" ]; then
    system+=(--symlink "$(readlink "/${folder}")" "/${folder}")
  elif [ -d "/${folder}" ]; then
    system+=(--ro-bind "/${folder}" "/${folder}")
  fi
done

# sandboxed ARGS...: the program in the sandbox, which sees the inputs
# read-only and the output folder writable.
sandboxed() {
  env -i bwrap --unshare-all --die-with-parent --new-session \
    --ro-bind /usr /usr "${system[@]}" --proc /proc --dev /dev --tmpfs /tmp \
    --ro-bind "$(dirname "${program}")" "$(dirname "${program}")" \
    --ro-bind "${work}/in" "${work}/in" --bind "${work}/out" "${work}/out" --chdir / \
    "${program}" "$@"
}

sandboxed -s 96 "file://${work}/in/pyramid.obj" "${work}/out/one.png" 2>"${work}/stderr"
status=$?
[ "${status}" -eq 0 ] || fail "one file in the sandbox: exit status ${status}: $(cat "${work}/stderr")"
[ "$(png_side "${work}/out/one.png")" = "96x96" ] || fail "one file in the sandbox: no 96 x 96 PNG"
sandboxed -s 64 --jobs 2 --batch "${work}/in/list.txt" "${work}/out" 2>"${work}/stderr"
status=$?
[ "${status}" -eq 0 ] || fail "a batch in the sandbox: exit status ${status}: $(cat "${work}/stderr")"
for made in pyramid.obj second.obj; do
  [ "$(png_side "${work}/out/${made}.png")" = "64x64" ] || fail "a batch in the sandbox: no 64 x 64 ${made}.png"
done
[ "$(ls "${work}/out" | tr '\n' ' ')" = "one.png pyramid.obj.png second.obj.png " ] ||
  fail "the output folder holds $(ls "${work}/out" | tr '\n' ' ')"

if command -v strace >/dev/null; then
  rm -f "${work}/out"/*
  # LeakSanitizer cannot run under ptrace; the other runs check leaks.
  HOME=/home/nobody DISPLAY=:0 ASAN_OPTIONS=detect_leaks=0 \
    strace -f -qq -s 4096 -e trace=%file,connect -o "${work}/trace" \
    "${program}" -s 64 "${work}/in/pyramid.obj" "${work}/out/traced.png"
  status=$?
  [ "${status}" -eq 0 ] || fail "the traced run: exit status ${status}"
  [ "$(png_side "${work}/out/traced.png")" = "64x64" ] || fail "the traced run made no 64 x 64 PNG"
  # Every path the program named after it started, and every socket it
  # reached for.
  named=$(grep -v 'execve(' "${work}/trace" | grep -o '"[^"]*"' | tr -d '"' | sort -u)
  allowed="^(${work}/in/|${work}/out/|${program}$|/etc/ld\\.so\\.(cache|preload)$|/(usr/)?lib(32|64|x32)?/|/sys/devices/system/cpu/(online|possible)$|/proc/self/statm$|$)"
  # A sanitizer's runtime reads the process's own map, command line and
  # environment at start. gcc links that runtime as a shared library, clang
  # into the program itself.
  if ldd "${program}" | grep -Eq 'lib(a|ub|t)san' ||
     nm "${program}" 2>/dev/null | grep -Eq ' (__asan_init|__tsan_init|__ubsan_handle_[a-z_]+)$'; then
    allowed="${allowed}|^/proc/self/(maps|cmdline|environ|exe)$"
  fi
  unexpected=$(grep -Ev "${allowed}" <<<"${named}")
  [ -z "${unexpected}" ] || fail "the program looked up: $(tr '\n' ' ' <<<"${unexpected}")"
  grep -q 'connect(' "${work}/trace" && fail "the program opened a socket: $(grep 'connect(' "${work}/trace")"
else
  echo "note: strace is not installed; the lookups outside the sandbox are not checked"
fi

if [ "${failures}" -ne 0 ]; then
  echo "${failures} failure(s)"
  exit 1
fi
echo "the sandboxed thumbnails were made"
