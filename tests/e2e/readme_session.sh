#!/usr/bin/env bash
# readme_session.sh ROOT BUILD
#
# The first session of the top-level README stays true: takes the block between the lines
# "<!-- session: begin -->" and "<!-- session: end -->" of ROOT/README.md, runs each line
# that begins with "$ " as the newcomer would (bash, in one empty folder for the whole
# session, so that a backup file is there for the restore), with the program and simulated
# driver of BUILD ("bash scripts/try.sh" becomes "bash ROOT/scripts/try.sh --build BUILD"),
# and compares what it prints, standard output and error together as on a terminal, with
# the lines below it up to the next "$ " line. Every line must end with status 0 (a line
# that shows another status does so with "; echo ...").
set -euo pipefail
root=$(realpath "${1:?usage: readme_session.sh ROOT BUILD}")
build=$(realpath "${2:?usage: readme_session.sh ROOT BUILD}")

block=$(sed -n '/^<!-- session: begin -->$/,/^<!-- session: end -->$/p' "$root/README.md" |
        sed '1,2d;$d' | sed '$d')
if [ -z "$block" ] || ! grep -q '^\$ ' <<<"$block"; then
  echo "README.md has no session block with '\$ ' lines between the session markers" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brelvox-readme-XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
expected=
command=
# run: the command gathered so far against the lines expected of it.
run() {
  [ -n "$command" ] || return 0
  local line=${command/#bash scripts\/try.sh /bash $root/scripts/try.sh --build $build }
  local got rc=0
  got=$(cd "$work" && env -u TZ LC_ALL=C bash -c "$line" 2>&1) || rc=$?
  if [ "$got" != "$expected" ]; then
    echo "README.md: \$ $command" >&2
    echo "prints otherwise (- README, + actual):" >&2
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | sed -n 's/^[<>]/&/p' |
      sed 's/^</-/;s/^>/+/' >&2 || true
    status=1
  fi
  if [ "$rc" != 0 ]; then
    echo "README.md: \$ $command ends with status $rc, not 0" >&2
    status=1
  fi
}

while IFS= read -r text; do
  if [[ $text == '$ '* ]]; then
    run
    command=${text#\$ }
    expected=
  else
    expected+=${expected:+$'\n'}$text
  fi
done <<<"$block"
run
[ "$status" = 0 ] && echo "the README's first session prints what it shows"
exit "$status"
