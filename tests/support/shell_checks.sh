# Shared by the programs' shell tests (source it): one way to report a
# failed check, one way to end, and the check that a program refuses its
# arguments cleanly.
#
# Every failed check prints one line "FAILED: WHAT" and is counted; the test
# goes on with its next check, so one run shows every fault. A test that
# cannot go on (no window to look at, say) gives up: the failure is counted
# the same way and the test ends there. `finish` ends a test: status 1 and
# the count when a check failed, else status 0 and the test's pass line.

check_failures=0

# fail WHAT: a check failed. A test that defines show_failure_details has it
# called after the line (to print a program's log, say).
fail() {
  echo "FAILED: $*"
  check_failures=$((check_failures + 1))
  if declare -F show_failure_details >/dev/null; then
    show_failure_details
  fi
}

# give_up WHAT: a check failed that the rest of the test needs; ends it.
give_up() {
  fail "$@"
  finish
}

# finish [PASS_LINE]: ends the test (status 1 when a check failed).
finish() {
  if ((check_failures != 0)); then
    echo "${check_failures} check(s) failed"
    exit 1
  fi
  echo "${1:-PASSED}"
  exit 0
}

# The files left in the folder ${out}, one per line.
leftovers() {
  find "${out}" -mindepth 1 -print
}

# refused PROGRAM STATUS PATTERN ARGS...: PROGRAM run with ARGS, without a
# display and for at most 20 s, must exit with STATUS, print one line
# matching PATTERN (grep -E) on standard error and leave the folder ${out}
# empty. Its output goes to ${logs}/stdout and ${logs}/stderr.
refused() {
  local program=$1 status=$2 pattern=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "${program}" "$@" >"${logs}/stdout" \
    2>"${logs}/stderr"
  local got=$?
  local case
  case="$(basename "${program}") $*"
  ((got == status)) || fail "${case}: exit status ${got}, expected ${status}"
  if ! grep -Eq -- "${pattern}" "${logs}/stderr"; then
    fail "${case}: standard error does not match '${pattern}':"
    sed 's/^/    /' "${logs}/stderr"
  fi
  if [ "$(grep -c '' "${logs}/stderr")" -ne 1 ]; then
    fail "${case}: expected one line on standard error:"
    sed 's/^/    /' "${logs}/stderr"
  fi
  if [ -n "$(leftovers)" ]; then
    fail "${case}: left behind: $(leftovers | tr '\n' ' ')"
    rm -rf "${out:?}"/*
  fi
}
