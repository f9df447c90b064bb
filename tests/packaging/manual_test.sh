#!/usr/bin/env bash
# The manual pages: each renders without a single warning, and the page of
# tolvane-cli names exactly the commands and options that its --help names,
# so that neither text can drift from the other.
#
# Usage: manual_test.sh render PAGE...
#        manual_test.sh matches_help TOLVANE_CLI PAGE
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

case_render() {
    local page warnings
    for page in "$@"; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page: $warnings"
        [[ -n $(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null) ]] ||
            fail "$page renders empty"
    done
}

# Options: every word that begins with one or two dashes and a letter.
options_in() {
    grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u
}

case_matches_help() {
    local cli=$1 page=$2 help text
    help=$("$cli" --help)
    # The page as a reader sees it, hyphens as plain hyphens.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null | col -b)
    local help_commands page_commands help_options page_options
    help_commands=$(sed -nE 's/^  tolvane-cli ([a-z]+).*/\1/p' <<<"$help" | sort -u)
    page_commands=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$text" |
        sed -nE 's/^ +tolvane-cli ([a-z]+).*/\1/p' | sort -u)
    [[ -n $help_commands ]] || fail "--help names no command"
    [[ $help_commands == "$page_commands" ]] ||
        fail "commands differ: --help [$(echo $help_commands)], page [$(echo $page_commands)]"
    help_options=$(options_in <<<"$help")
    # The examples run other programs too: only tolvane-cli's own words count.
    page_options=$(sed '/^EXAMPLES/,/^[A-Z]/{/^EXAMPLES/!{/^[A-Z]/!d}}' <<<"$text" | options_in)
    [[ $help_options == "$page_options" ]] ||
        fail "options differ: $(diff <(echo "$help_options") <(echo "$page_options") | grep '^[<>]' | tr '\n' ' ')"
    local used
    used=$(sed -n '/^EXAMPLES/,/^[A-Z]/p' <<<"$text" | grep -o 'tolvane-cli[^|]*' | options_in)
    [[ -n $used ]] || fail "the examples use no option"
    [[ -z $(comm -13 <(echo "$help_options") <(echo "$used")) ]] ||
        fail "the examples use options --help does not name: $(comm -13 <(echo "$help_options") <(echo "$used"))"
    local command
    for command in $help_commands; do
        grep -qE "^ {7}$command( |$)" <<<"$text" || fail "the page does not describe '$command'"
    done
}

readonly which=$1
shift
"case_$which" "$@"
echo "PASSED: $which"
