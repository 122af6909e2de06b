#!/usr/bin/env bash
# larkpatch's command-line form on a copy of the data folder: install, uninstall back to the
# original byte for byte, a refused uninstall without the patch, a file size limit, and the exit
# codes of a wrong folder and wrong arguments.
# Usage: run_cli.sh <larkpatch> <source root>
set -u
larkpatch=$1
source_root=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/larkspur-larkpatch-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$source_root/data" "$work/game"

"$larkpatch" --install "$work/game" >"$work/out" 2>"$work/err" || fail "install exited $?: $(cat "$work/err")"
count=$(grep -c '^[0-9]*/[0-9]* ' "$work/out")
[ "$count" -ge 1 ] || fail "install showed no progress"
grep -q "^1/$count " "$work/out" && grep -q "^$count/$count " "$work/out" || fail "progress does not run 1..$count"
[ "$(tail -n 1 "$work/out")" = "larkpatch安装成功!" ] || fail "install did not say it succeeded"
[ -f "$work/game/Apps/za2zo/1" ] || fail "no marker after install"

"$larkpatch" --uninstall "$work/game" >"$work/out" 2>"$work/err" || fail "uninstall exited $?: $(cat "$work/err")"
[ "$(tail -n 1 "$work/out")" = "larkpatch卸载成功!" ] || fail "uninstall did not say it succeeded"
diff -r "$source_root/data" "$work/game" || fail "uninstall did not give back the data folder"

"$larkpatch" --uninstall "$work/game" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "an uninstall without the marker did not exit 1"
grep -q "the patch is not installed" "$work/err" || fail "no reason for the refused uninstall: $(cat "$work/err")"
diff -r "$source_root/data" "$work/game" || fail "a refused uninstall changed the data folder"

# Under a file size limit a write fails with "File too large" instead of the signal ending the program.
err=$( (ulimit -f 0; "$larkpatch" --install "$work/game" 2>&1 >/dev/null) )
status=$?
[ "$status" -eq 1 ] || fail "install under a file size limit exited $status: $err"
echo "$err" | grep -q "File too large" || fail "no \"File too large\" under a file size limit: $err"
diff -r "$source_root/data" "$work/game" || fail "a failed install changed the data folder"

mkdir "$work/empty"
"$larkpatch" --install "$work/empty" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "a folder without the game did not exit 1"
grep -q "not a game folder" "$work/err" || fail "no reason for the wrong folder: $(cat "$work/err")"
[ -z "$(ls -A "$work/empty")" ] || fail "something was written into the wrong folder"

for arguments in "--install" "--frobnicate $work/game" "--install $work/game extra"; do
  # shellcheck disable=SC2086
  "$larkpatch" $arguments >/dev/null 2>&1
  [ $? -eq 2 ] || fail "arguments '$arguments' did not exit 2"
done
echo "larkpatch command line: ok"
