#!/usr/bin/env bash
# Both programs answer --help (usage on standard output, status 0) and
# --version (name and version, status 0), without a display and whatever
# else the command line holds; nothing goes to standard error.
#
# Usage: help_version_test.sh PATH/TO/PROGRAM NAME
set -uo pipefail

program=${1:?usage: help_version_test.sh PATH/TO/PROGRAM NAME}
name=${2:?usage: help_version_test.sh PATH/TO/PROGRAM NAME}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../support/shell_checks.sh"

for args in "--help" "--version" "--help --version" "--bogus --help"; do
  # shellcheck disable=SC2086  # the words of $args are separate arguments
  env -u DISPLAY SDL_VIDEODRIVER=none "$program" $args >"$work/out" 2>"$work/err"
  status=$?
  ((status == 0)) || fail "'$args' ended with status $status"
  [[ ! -s "$work/err" ]] || fail "'$args' wrote to standard error: $(cat "$work/err")"
  if [[ $args == *--help* ]]; then
    head -n 1 "$work/out" | grep -q "^usage: $name" || fail "'$args' printed no usage: $(cat "$work/out")"
  else
    grep -Eqx "$name [0-9]+\.[0-9]+\.[0-9]+" "$work/out" || fail "'$args' printed: $(cat "$work/out")"
  fi
done
finish
