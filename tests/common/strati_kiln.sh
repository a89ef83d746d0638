#!/bin/sh
# The launcher library's folders call only the folders below them. Each
# argument names a folder's static library and the folders it links
# directly: "folder:archive:below,below" (an empty list for the bottom).
# A symbol a folder's library leaves undefined and that the library of a
# folder not below it defines is a call that runs the wrong way: the
# program's link group, which scans every library until nothing is left,
# would resolve it without a word.
set -eu
[ $# -gt 0 ] || { echo "uso: $0 CARTELLA:ARCHIVIO:SOTTO,...  ..." >&2; exit 2; }
elenco=$(mktemp)
trap 'rm -f "$elenco"' EXIT
for voce in "$@"; do
  cartella=${voce%%:*}
  resto=${voce#*:}
  archivio=${resto%%:*}
  sotto=${resto#*:}
  echo "S $cartella $sotto" >>"$elenco"
  nm --defined-only --extern-only "$archivio" 2>/dev/null |
    awk -v c="$cartella" 'NF == 3 && $2 ~ /^[TDBRG]$/ { print "D", c, $3 }' >>"$elenco"
  nm --undefined-only "$archivio" 2>/dev/null |
    awk -v c="$cartella" '$1 == "U" { print "U", c, $2 }' >>"$elenco"
done
sbagliate=$(awk '
  $1 == "S" { n = split($3, s, ","); for (i = 1; i <= n; i++) if (s[i] != "") sotto[$2, s[i]] = 1
              cartelle[$2] = 1; next }
  $1 == "D" { if (!(($3) in def)) def[$3] = $2; next }
  $1 == "U" { usi[++u] = $2 " " $3; next }
  function raggiunge(da, a,   k, parti) {
    if (da == a) return 1
    if ((da, a) in visto) return visto[da, a]
    visto[da, a] = 0
    for (k in sotto) { split(k, parti, SUBSEP)
      if (parti[1] == da && raggiunge(parti[2], a)) { visto[da, a] = 1; return 1 } }
    return 0
  }
  END {
    for (i = 1; i <= u; i++) { split(usi[i], p, " ")
      if ((p[2] in def) && !raggiunge(p[1], def[p[2]]))
        print "  " p[1] " -> " def[p[2]] ": " p[2] }
  }' "$elenco" | sort -u)
if [ -n "$sbagliate" ]; then
  echo "chiamate verso una cartella che non sta sotto:" >&2
  echo "$sbagliate" | c++filt >&2
  exit 1
fi
echo "$# cartelle, ogni chiamata verso il basso"
