#!/usr/bin/env bash
# Times tallix-points --batch on 100,000 cases (the worked examples, errors, hostile texts and
# malformed lines, repeated) and prints the wall-clock time.
#   scripts/tallix-points-timing.sh [PROGRAM] [COUNT]
set -euo pipefail
program=${1:-build/cli/tallix-points}
count=${2:-100000}
t=$'\t'
block=(
    "05/01/2000${t}02/01/1989${t}12/01/1996${t}5${t}${t}${t}${t}${t}0000000000"
    "03/31/2001${t}06/20/1985${t}09/15/1998${t}6${t}1${t}2${t}3${t}299.75${t}5545300000"
    "09/30/2003${t}09/16/1975${t}01/15/1999${t}8${t}4${t}2${t}1${t}${t}5555555555"
    "05/01/2000${t}05/01/2000${t}05/01/2000${t}5${t}${t}${t}${t}${t}0000050400"
    "03/31/2001${t}06/20/1985${t}09/15/1998${t}6${t}${t}${t}${t}250.01${t}1100000000"
    "05/01/2000${t}06/20/2001${t}12/01/1996${t}5${t}${t}${t}${t}${t}0000000000"
    "05/01/2000${t}02/01/1989${t}12/01/1996${t}E-5${t}${t}${t}${t}${t}0000000000"
    "05/01/2000${t}02/01/1989${t}12/01/1996${t}5${t}1e38${t}${t}${t}${t}0000000000"
    "05/01/2000${t}02/01/1989${t}12/01/1996${t}5${t}${t}${t}${t}1e-99999999999999999999${t}0000000000"
    "not a case"
)
input=$(mktemp)
output=$(mktemp)
trap 'rm -f "$input" "$output"' EXIT
for ((i = 0; i < count; i += ${#block[@]})); do
    printf '%s\n' "${block[@]}"
done | head -n "$count" >"$input"
start=$(date +%s%N)
"$program" --batch <"$input" >"$output"
end=$(date +%s%N)
lines=$(wc -l <"$output")
echo "$lines cases in $(((end - start) / 1000000)) ms"
