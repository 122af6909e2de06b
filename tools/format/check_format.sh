#!/usr/bin/env bash
# The C++ sources held to the committed .clang-format.
#   check_format.sh <source folder>            checks every tracked .cpp and .h
#   check_format.sh <source folder> --changed  checks only those the current change touches
#   check_format.sh <source folder> --fix      formats every tracked source in place
# "The current change" is what differs from the upstream branch (origin/main), or from the last
# commit when the checkout is the upstream itself, uncommitted edits included. Prints SKIP and
# succeeds when clang-format is not installed.
set -u
source=$(realpath "${1:-.}")
mode=${2:-}
cd "$source" || exit 1
command -v clang-format >/dev/null || { echo "SKIP: no clang-format"; exit 0; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "SKIP: $source is no git work tree"; exit 0; }

sources() { git ls-files -- '*.cpp' '*.h'; }
changed_sources() {
    local base
    base=$(git merge-base HEAD origin/main 2>/dev/null || true)
    if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
        base=$(git rev-parse --verify -q HEAD~1 || true)
    fi
    [ -n "$base" ] || { sources; return; }
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
}

case "$mode" in
    --fix)
        sources | tr '\n' '\0' | xargs -0 -r -n 64 -P "$(nproc)" clang-format -i
        exit 0 ;;
    --changed) mapfile -t files < <(changed_sources) ;;
    '') mapfile -t files < <(sources) ;;
    *) echo "usage: $0 <source folder> [--changed|--fix]"; exit 2 ;;
esac
[ ${#files[@]} -gt 0 ] || { echo "no C++ sources to check"; exit 0; }

# clang-format names each differing file in its warnings; one process per 64 files keeps it quick.
differing=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$differing" ]; then
    echo "these files differ from .clang-format (tools/format/check_format.sh . --fix formats them):"
    echo "$differing" | sed 's/^/  /'
    exit 1
fi
echo "${#files[@]} C++ sources match .clang-format"
