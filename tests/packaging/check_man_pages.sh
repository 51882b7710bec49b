#!/bin/bash
# Renders every built manual page as man(1) and groff with all warnings on;
# any warning fails. The pages of programs must say their exit status, and
# name every long option the program's --help lists.
# Usage: check_man_pages.sh MAN_BUILD_DIR [PROGRAM_DIR]...
set -uo pipefail
dir=$1
shift
program_dirs=("$@")

# The options PROGRAM's --help lists that its page does not name.
unnamed_options() {
  local program=$1 page=$2 option
  for option in $("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    zcat "$page" | grep -qF -- "\\fB$option\\fR" || echo "$option"
  done
}
status=0
pages=("$dir"/*.gz)
[ -e "${pages[0]}" ] || { echo "FAIL: no manual page built in $dir" >&2; exit 1; }
for page in "${pages[@]}"; do
  name=$(basename "$page" .gz)
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  warnings+=$(MANWIDTH=80 man -l --warnings=w "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $name: $warnings" >&2
    status=1
  fi
  case $name in
    *.1 | *.8)
      zcat "$page" | grep -q '^\.SH "\?EXIT STATUS' || { echo "FAIL: $name has no EXIT STATUS section" >&2; status=1; }
      for program_dir in "${program_dirs[@]}"; do
        program=$program_dir/${name%.*}
        [ -x "$program" ] || continue
        missing=$(unnamed_options "$program" "$page")
        [ -z "$missing" ] || { echo "FAIL: $name does not name "$missing >&2; status=1; }
      done
      ;;
  esac
done
[ $status -eq 0 ] && echo "manual pages: ${#pages[@]} clean"
exit $status
