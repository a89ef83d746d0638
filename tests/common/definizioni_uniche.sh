#!/bin/sh
# Every global symbol that one of the given objects defines for good
# (functions, data, read-only data: not weak, not inline or template
# copies) is defined by that object alone. The core is a static library,
# where the linker takes the first member that defines a name and never
# looks at a second: a second definition there is dead code that nothing
# reports, and which of the two runs can change with the link order.
set -eu
[ $# -gt 0 ] || { echo "uso: $0 OGGETTO..." >&2; exit 2; }
doppie=$(
  for oggetto in "$@"; do
    nm --defined-only --extern-only "$oggetto" |
      awk -v o="$oggetto" '$2 ~ /^[TDBRG]$/ { print $3, o }'
  done | sort | awk '
    $1 == nome { if (!detto) print nome "\n  " primo; print "  " $2; detto = 1; next }
    { nome = $1; primo = $2; detto = 0 }'
)
if [ -n "$doppie" ]; then
  echo "definiti in piu' di un oggetto:" >&2
  echo "$doppie" >&2
  exit 1
fi
echo "$# oggetti, ogni definizione in uno solo"
