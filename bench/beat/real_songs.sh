#!/usr/bin/env bash
# How well the beat test follows real songs: 30 s cuts of freely licensed game
# soundtracks from Debian's archive, downloaded here at run time and never
# kept in the repository, with reference beats from aubio's beat tracker.
# For each song and over all of them it prints rising crossings a minute,
# recall and precision (within 70 ms) for the band level at 14, the band level
# at its suggested threshold, the onset level at 14 and at its suggestion, and
# the pulse level (the song's tracked beats) at 14.
#
#   bench/beat/real_songs.sh [QUIB] [WORK_DIR]
#
# QUIB defaults to build/app/quib, WORK_DIR to /tmp/quib-real-songs.
#
# Songs and licences (from each package's copyright file):
#   nexuiz-music       GPL-2+          beast-of-insanity, brainsukker, infight, digital-pursuit, subcities
#   asc-music          GPL-2+          machine_wars, time_to_strike
#   singularity-music  CC BY-SA 3.0    By-Product (Max McCracken)
set -euo pipefail

QUIB=$(realpath "${1:-build/app/quib}")
WORK=${2:-/tmp/quib-real-songs}
mkdir -p "$WORK/debs" "$WORK/x" "$WORK/cut"

need() { command -v "$1" >/dev/null || { sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo; $sudo apt-get install -y "$2"; }; }
need aubiotrack aubio-tools
need ffmpeg ffmpeg
need bc bc
need unzip unzip

cd "$WORK/debs"
for pkg in nexuiz-music asc-music singularity-music; do
  ls "${pkg}"_*.deb >/dev/null 2>&1 || apt-get download "$pkg"
  [ -d "$WORK/x/$pkg" ] || { mkdir -p "$WORK/x/$pkg"; dpkg-deb -x "${pkg}"_*.deb "$WORK/x/$pkg"; }
done
NEX="$WORK/x/nexuiz-music/pk3/sound/cdtracks"
[ -d "$NEX" ] || unzip -oq "$WORK/x/nexuiz-music/usr/share/games/nexuiz/data/music.pk3" -d "$WORK/x/nexuiz-music/pk3"
ASC="$WORK/x/asc-music/usr/share/games/asc/music"
SIN="$WORK/x/singularity-music/usr/share/games/singularity/music"

# name, file, where the 30 s cut starts (past the intros)
SONGS=(
  "beast|$NEX/beast-of-insanity.ogg|40"
  "brainsukker|$NEX/brainsukker.ogg|60"
  "infight|$NEX/infight.ogg|60"
  "digital|$NEX/digital-pursuit.ogg|40"
  "subcities|$NEX/subcities.ogg|60"
  "machinewars|$ASC/machine_wars.mp3|40"
  "strike|$ASC/time_to_strike.mp3|40"
  "byproduct|$SIN/By-Product.ogg|40"
)

cd "$WORK/cut"
for s in "${SONGS[@]}"; do
  IFS='|' read -r name file start <<<"$s"
  [ -f "$name.wav" ] || ffmpeg -nostdin -loglevel error -y -ss "$start" -t 30 -i "$file" -ac 2 -ar 48000 "$name.wav"
  [ -f "$name.beats" ] || aubiotrack -i "$name.wav" >"$name.beats" 2>/dev/null
done

CONFIGS=("band at 14|--level band --bias 14" "band at its suggestion|--level band --suggest"
         "onset at 14|--level onset --bias 14" "onset at its suggestion|--level onset --suggest"
         "pulse at 14|--level pulse --bias 14")
declare -A H R N C CPM
printf "%-12s %-24s %9s %8s %8s %10s\n" song level threshold "rise/min" recall precision
for s in "${SONGS[@]}"; do
  IFS='|' read -r name _ _ <<<"$s"
  for c in "${CONFIGS[@]}"; do
    IFS='|' read -r label args <<<"$c"
    # shellcheck disable=SC2086
    out=$("$QUIB" beats "$name.wav" $args --reference "$name.beats")
    read -r h r <<<"$(sed -nE 's/^recall: [0-9.]+ \(([0-9]+) of ([0-9]+).*/\1 \2/p' <<<"$out")"
    read -r n k <<<"$(sed -nE 's/^precision: [0-9.]+ \(([0-9]+) of ([0-9]+).*/\1 \2/p' <<<"$out")"
    bpm=$(sed -nE 's/^bpm \(rising crossings\): ([0-9.]+)/\1/p' <<<"$out")
    bias=$(sed -nE 's/^frames above ([0-9.e+-]+):.*/\1/p' <<<"$out")
    grep -q "suggested threshold: none" <<<"$out" && bias="$bias (none)"
    printf "%-12s %-24s %9s %8s %8.3f %10.3f\n" "$name" "$label" "$bias" "$bpm" \
      "$(bc -l <<<"$h/$r")" "$(bc -l <<<"if ($k > 0) $n/$k else 0")"
    H[$label]=$(( ${H[$label]:-0} + h )); R[$label]=$(( ${R[$label]:-0} + r ))
    N[$label]=$(( ${N[$label]:-0} + n )); C[$label]=$(( ${C[$label]:-0} + k ))
    CPM[$label]=$(bc -l <<<"${CPM[$label]:-0} + $bpm")
  done
done
echo
echo "over all ${#SONGS[@]} songs (pooled):"
for c in "${CONFIGS[@]}"; do
  IFS='|' read -r label _ <<<"$c"
  printf "%-24s rise/min %6.1f  recall %.3f  precision %.3f\n" "$label" "$(bc -l <<<"${CPM[$label]} / ${#SONGS[@]}")" \
    "$(bc -l <<<"${H[$label]}/${R[$label]}")" "$(bc -l <<<"${N[$label]}/${C[$label]}")"
done
