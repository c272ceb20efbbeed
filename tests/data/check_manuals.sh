#!/usr/bin/env bash
# Each manual page names every command and option its program accepts, as the
# program's own help lists them.
#   check_manuals.sh DATA_DIR ZELVANE_MAP [ZELVANE]
set -euo pipefail
data=$1 map_tool=$2 program=${3:-}
missing=()
# The page's words, with roff's escaped hyphens as typed.
page() { sed 's/\\-/-/g; s/\\(lq\|\\(rq//g' "$data/$1.1"; }

map_page=$(page zelvane-map)
commands=$("$map_tool" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || { echo "FAIL: no commands in zelvane-map --help" >&2; exit 1; }
for command in $commands; do
  grep -Eq "^\.B(I)? \"?$command( |\"|$)|^\.B zelvane-map $command( |$)" <<<"$map_page" \
    || missing+=("zelvane-map $command")
  options=$("$map_tool" "$command" --help |
            awk '/^Options:/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^  -/ { print $1 }' |
            tr ',' '\n' | grep -v -x -e '-h' -e '--help' || true)
  for option in $options; do
    grep -q -- "$option" <<<"$map_page" || missing+=("zelvane-map $command $option")
  done
done

if [ -n "$program" ]; then
  options=$("$program" --help | grep -Eo '(^|[ ,|])--?[a-z][a-z-]*' | tr -d ' ,|' | sort -u)
  [ -n "$options" ] || { echo "FAIL: no options in zelvane --help" >&2; exit 1; }
  for option in $options; do
    page zelvane | grep -q -- "$option" || missing+=("zelvane $option")
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  printf 'FAIL: not in the manual page: %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "manual pages ok: zelvane-map $(wc -w <<<"$commands") commands"
