#!/usr/bin/env zsh
# tolvane-cli's zsh completion, found on the function path as compinit finds
# it, asked as a user's Tab asks it: a zsh with its line editor runs on a
# pseudo-terminal, and every candidate that completion offers is recorded.
#
# Usage: zsh -f completion_zsh_test.zsh COMPLETION_FILE
emulate -L zsh
setopt err_return no_unset
zmodload zsh/zpty

readonly completion=$1
work=$(mktemp -d)
trap 'zpty -d tolvane 2>/dev/null; rm -rf -- $work' EXIT
mkdir $work/functions $work/images
cp -- $completion $work/functions/_tolvane-cli
touch "$work/images/disk one.img" "$work/images/disk two.img.xz"
cat >$work/setup.zsh <<'SETUP'
PS1='% '
autoload -Uz compinit
compinit -u -D
# Every candidate, one per line between markers, as it is offered.
compadd() {
    if (( ${@[(I)-[OAD]]} )); then
        builtin compadd "$@"
        return
    fi
    local -a hits
    builtin compadd -O hits "$@"
    local hit
    for hit in $hits; do
        print -r -- "<<$hit>>"
    done
    builtin compadd "$@"
}
bindkey '^I' complete-word
zstyle ':completion:*' menu no
print READY
SETUP

zpty tolvane zsh -f -i
zpty -w tolvane "fpath=($work/functions \$fpath); source $work/setup.zsh"
zpty -r tolvane line '*READY*'

integer asked=0 failures=0
# The sorted candidates for a command line whose last word is being typed.
candidates() {
    asked+=1
    zpty -w -n tolvane "$1"$'\t'
    zpty -w tolvane $'\C-u'"print END$asked"
    local out
    zpty -r tolvane out "*END$asked*END$asked*"
    local -a hits=(${(f)"$(print -r -- $out | grep -o '<<[^>]*>>' | sed 's/^<<//; s/>>$//' | sort -u)"})
    print -r -- "${(j: :)hits}"
}
expect() {
    local got
    got=$(candidates $2)
    if [[ $got != "$1" ]]; then
        print -r -- "FAILED: '$2': expected '$1', got '$got'" >&2
        failures+=1
    fi
}

loop=$(find /dev -maxdepth 1 -name 'loop[0-9]*' -type b | sort | head -n 1)
expect "clone list restore verify" 'tolvane-cli '
expect "restore" 'tolvane-cli re'
expect "--json --replace-byte --verify --yes" 'tolvane-cli restore --'
expect "--json" 'tolvane-cli list --'
expect "--help --version" 'tolvane-cli --'
expect 'disk\ one.img disk\ two.img.xz' "tolvane-cli restore $work/images/d"
if [[ -n $loop ]]; then
    # A drive or disk for SOURCE and TARGET, after options and their values.
    expect "$loop" "tolvane-cli clone --replace-byte 0 $loop"
    expect "$loop" "tolvane-cli restore '$work/images/disk one.img' $loop"
    expect "$loop" "tolvane-cli restore '$work/images/disk one.img' /dev/null $loop"
fi
(( failures == 0 ))
