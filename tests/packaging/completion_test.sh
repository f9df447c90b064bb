#!/usr/bin/env bash
# tolvane-cli's bash completion, loaded as bash-completion loads it, asked as
# a user's Tab asks it.
#
# Usage: completion_test.sh COMPLETION_FILE
set -euo pipefail
# shellcheck disable=SC1090
source "$1"

failures=0
# The candidates for a command line whose last word is being typed.
candidates() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tolvane_cli
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
    local want=$1
    shift
    local got
    got=$(candidates "$@")
    if [[ $got != "$want" ]]; then
        echo "FAILED: '$*': expected '$want', got '$got'" >&2
        failures=$((failures + 1))
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/disk one.img" "$work/disk two.img.xz"
loop=$(find /dev -maxdepth 1 -name 'loop[0-9]*' -type b | sort | head -n 1)

expect "--help --version clone list restore verify " tolvane-cli ""
expect "restore " tolvane-cli re
expect "--json --replace-byte --verify --yes " tolvane-cli restore --
expect "--json " tolvane-cli list --
expect "$work/disk one.img $work/disk two.img.xz " tolvane-cli restore "$work/disk"
expect "" tolvane-cli clone --replace-byte ""
if [[ -n $loop ]]; then
    # A drive or disk for SOURCE and TARGET, after options and their values.
    expect "$loop " tolvane-cli clone --replace-byte 0 "$loop"
    expect "$loop " tolvane-cli restore "$work/disk one.img" "$loop"
    expect "$loop " tolvane-cli restore "$work/disk one.img" /dev/null "$loop"
fi
exit $((failures > 0))
