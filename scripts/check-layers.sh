#!/usr/bin/env bash
# The layer check: the terminal's folders are its layers, and an #include may only go down.
#
#   core/wire < core/settings < core/catalogue < core/channels < core/session < core/pagelogic < core/site < ui < app
#
# - core/wire includes only core/wire (and Qt / the standard library): it is the veskterm_wire library.
# - a core/ folder includes only itself and the folders before it; nothing in core/ includes ui/ or app/.
# - ui/ includes core/ and ui/, never app/.
# Known debts, each with its reason, are in scripts/layer-allowlist.txt as "file -> include  # why";
# an entry that no longer matches fails too, so the list always shows the real debt.
# Usage: scripts/check-layers.sh [--list]   (--list prints every upward include in the allowlist form)
set -euo pipefail
cd "$(dirname "$0")/.."
root=apps/VeskTerm
allowlist=scripts/layer-allowlist.txt

rank() {
    case $1 in
    wire) echo 0 ;; settings) echo 1 ;; catalogue) echo 2 ;; channels) echo 3 ;; session) echo 4 ;;
    pagelogic) echo 5 ;; site) echo 6 ;; ui) echo 10 ;; app) echo 20 ;; *) echo -1 ;;
    esac
}

# The layer of a project include ("session/LogText.h" -> session), empty for Qt, std and local files.
include_layer() {
    local inc=$1 top=${1%%/*}
    if [ "$top" != "$inc" ] && [ -e "$root/core/$inc" ]; then
        echo "$top"
    elif [ -e "$root/ui/$inc" ] && [ "$top" != "$inc" ]; then
        echo ui
    elif [ "$top" = app ] && [ -e "$root/$inc" ]; then
        echo app
    fi
}

found=()
while IFS= read -r file; do
    rel=${file#"$root"/}
    case $rel in
    core/*) layer=${rel#core/} layer=${layer%%/*} ;;
    ui/*) layer=ui ;;
    app/*) layer=app ;;
    esac
    own=$(rank "$layer")
    while IFS= read -r inc; do
        [ -n "$inc" ] || continue
        to=$(include_layer "$inc")
        [ -n "$to" ] || continue
        if [ "$(rank "$to")" -gt "$own" ]; then
            found+=("$rel -> $inc")
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root/core" "$root/ui" "$root/app" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "${1:-}" = --list ]; then
    printf '%s\n' "${found[@]+"${found[@]}"}"
    exit 0
fi

allowed=()
if [ -f "$allowlist" ]; then
    while IFS= read -r line; do
        line=${line%%#*}
        line=$(echo "$line" | sed 's/[[:space:]]*$//; s/^[[:space:]]*//')
        [ -n "$line" ] && allowed+=("$line")
    done <"$allowlist"
fi

status=0
for v in "${found[@]+"${found[@]}"}"; do
    ok=0
    for a in "${allowed[@]+"${allowed[@]}"}"; do [ "$a" = "$v" ] && ok=1 && break; done
    if [ $ok = 0 ]; then
        echo "layer check: upward include: $v" >&2
        status=1
    fi
done
for a in "${allowed[@]+"${allowed[@]}"}"; do
    ok=0
    for v in "${found[@]+"${found[@]}"}"; do [ "$a" = "$v" ] && ok=1 && break; done
    if [ $ok = 0 ]; then
        echo "layer check: $allowlist lists a debt that is gone (remove the line): $a" >&2
        status=1
    fi
done
if [ $status = 0 ]; then
    echo "layer check: passed (${#found[@]} known upward includes in $allowlist)"
fi
exit $status
