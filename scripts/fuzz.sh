#!/usr/bin/env bash
# Runs the libFuzzer targets of a clang build folder (make fuzz-build builds them).
#
#   scripts/fuzz.sh --build DIR [--seconds N] [--jobs J] [TARGET...]  fuzz each target (all by default) for N s
#   scripts/fuzz.sh --build DIR --smoke TARGET                          a few seconds from the seeds (make test)
#   scripts/fuzz.sh --make-seeds                                        rebuild fuzz/corpus/ from the shipped files
#
# A run grows its corpus in DIR/corpus/<target>/, starting from the committed seeds in fuzz/corpus/<target>/,
# and leaves whatever it finds (crash-*, leak-*, timeout-*, oom-*) in DIR/findings/<target>/; each finding
# replays with DIR/fuzz_<target> FILE. The closing lines give executions, coverage and findings per target.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=""
seconds=60
jobs=1
smoke=""
targets=()

all_targets() { sed -n 's/^set(BURROW_FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/Targets.cmake"; }

make_seeds() {
  local corpus="$root/fuzz/corpus" assets="$root/assets"
  rm -rf "$corpus"
  mkdir -p "$corpus"/{scene_decoder,preferences,level_recipe,headless_start}
  # Scenes and templates as shipped: every template and resource, the base scene, the demos and one level.
  for file in "$assets"/templates/*.json "$assets"/templates/*/*.json "$assets"/resources/*/*.json \
              "$assets"/scenes/{Base,Demo,DrillMinesDemo,Level1}.json; do
    cp "$file" "$corpus/scene_decoder/$(realpath --relative-to="$assets" "$file" | tr / _)"
  done
  cp "$root"/tools/levelgen/recipes/*.json "$corpus/level_recipe/"
  cp "$root"/fuzz/seeds/prefs/*.json "$corpus/preferences/"
  # One damaged start per file kind: the file's path on the first line, its contents after it.
  (cd "$assets" && find scenes/Base.json scenes/Level1.json templates resources materials meshes \
       -name '*.json' -type f | sort) | while read -r relative; do
    { echo "$relative"; cat "$assets/$relative"; } > "$corpus/headless_start/$(echo "$relative" | tr / _)"
  done
  # The target plays a short build list; a seed of its own build.json keeps it short.
  printf 'build.json\n{"scenes": ["Base", "Level1", "Level2"]}\n' > "$corpus/headless_start/build.json"
  # Tokens of the data format for the mutator: object keys, type and field names, enumeration names.
  { printf '"%s"\n' '{' '}' '[' ']' ':' ',' 'true' 'false' 'null' '-1' '1e308' '2147483648' '\"' '\\u0000'
    for key in id name tag layer active position rotation scale components children template overrides \
               type fields enabled path component objects scenes keys colors alphas; do printf '"\\"%s\\""\n' "$key"; done
    "$root/build/release/burrow" --list-types 2>/dev/null | sed -n 's/^\([A-Za-z]\+\)$/\1/p; s/^  \([A-Za-z_]\+\):.*/\1/p' |
      sort -u | while read -r word; do printf '"\\"%s\\""\n' "$word"; done
  } > "$root/fuzz/json.dict"
}

while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --smoke) smoke=$2; shift 2 ;;
    --make-seeds) make_seeds; exit 0 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[[ -n "$build" ]] || { echo "fuzz.sh: --build DIR is needed (the clang build folder, e.g. build/fuzz)" >&2; exit 2; }
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")

options_for() {
  local target=$1 options=(-timeout=60 -rss_limit_mb=4096 -print_final_stats=1)
  [[ "$target" != preferences ]] && options+=(-dict="$root/fuzz/json.dict")
  # A headless start plays a level: give it room, and keep inputs near the size of an asset file.
  [[ "$target" == headless_start ]] && options+=(-max_len=300000 -close_fd_mask=3)
  [[ "$target" == scene_decoder ]] && options+=(-max_len=300000)
  echo "${options[@]}"
}

if [[ -n "$smoke" ]]; then
  binary="$build/fuzz_$smoke"
  if [[ ! -x "$binary" ]]; then
    echo "fuzz.sh: no $binary (make fuzz-build builds the fuzz targets); skipped" >&2
    exit 77
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The smallest seeds (a start plays a level, so fewer of those), then a few seconds of mutations.
  count=12
  [[ "$smoke" == headless_start ]] && count=2
  [[ "$smoke" == level_recipe ]] && count=3
  mkdir -p "$work/corpus"
  ls -S -r "$root/fuzz/corpus/$smoke" | head -n "$count" | while read -r seed; do
    cp "$root/fuzz/corpus/$smoke/$seed" "$work/corpus/"
  done
  # shellcheck disable=SC2046
  exec "$binary" $(options_for "$smoke") -max_total_time=3 -artifact_prefix="$work/" "$work/corpus"
fi

[[ ${#targets[@]} -gt 0 ]] || read -r -a targets <<< "$(all_targets)"
summary=()
for target in "${targets[@]}"; do
  binary="$build/fuzz_$target"
  [[ -x "$binary" ]] || { echo "fuzz.sh: no $binary (make fuzz-build)" >&2; exit 2; }
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/findings/$target.log"
  echo "== $target: $seconds s, $jobs job(s); log in $log"
  status=0
  parallel=()
  # Parallel jobs share the corpus and each write fuzz-<n>.log where they run: in a folder of their own.
  [[ "$jobs" -gt 1 ]] && parallel=(-jobs="$jobs" -workers="$jobs")
  work="$build/findings/$target.jobs"
  rm -rf "$work" && mkdir -p "$work"
  # shellcheck disable=SC2046
  (cd "$work" && "$binary" $(options_for "$target") -max_total_time="$seconds" "${parallel[@]}" \
      -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$target") > "$log" 2>&1 || status=$?
  # Parallel jobs log apart (the parent echoes their logs too, so count from theirs alone).
  logs=("$log")
  [[ "$jobs" -gt 1 ]] && logs=("$work"/fuzz-*.log)
  runs=$(cat "${logs[@]}" | grep -a -o 'stat::number_of_executed_units: [0-9]*' | awk '{s += $2} END {print s + 0}')
  coverage=$(cat "${logs[@]}" | grep -a -o 'cov: [0-9]* ft: [0-9]*' | sort -t' ' -k2 -n | tail -1 || true)
  found=$(find "$findings" -type f | wc -l)
  line="$target: $runs executions, ${coverage:-no coverage line}, corpus $(find "$corpus" -type f | wc -l) inputs, findings $found (exit $status)"
  summary+=("$line")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
