#!/usr/bin/env bash
# Our offline render of a 30 s template-like scene (scenes/demo) to MP4, side by side with
#   (a) ffmpeg encoding the same number of pre-rendered raw frames with the same settings
#       (the encoder's ceiling), and
#   (b) ffmpeg building a comparable 30 s slideshow with burnt-in timed text;
# then the same three pinned to two cores, and the peak memory of a 5-minute render.
# Prints the times and ratios and writes them to the "Video render" section of
# docs/benchmarks.md. Environment as bench/encode/ceiling.sh (BUILD, WORK); LONG=0 skips
# the 5-minute run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/bench/encode/ceiling.sh"
QUIB=$BUILD/app/quib
[[ -x $QUIB ]] || { echo "build $QUIB first (cmake --build build --target quib)" >&2; exit 1; }

measure_scene() {
  local seconds=$1 name=$2
  [[ -s $WORK/song-$seconds.wav ]] || "$QUIB" synth "$WORK/song-$seconds.wav" --seconds "$seconds" >/dev/null
  timed "$name" "$QUIB" scene render "$ROOT/scenes/demo/demo.scene.json" --audio "$WORK/song-$seconds.wav" \
    --out "$WORK/$name.mp4"
}

run_set() {
  measure_ceiling
  measure_slideshow
  measure_scene "$SECONDS_LONG" scene
  R_CEIL=$(ratio "$TIME_scene" "$TIME_ceiling")
  R_SLIDE=$(ratio "$TIME_scene" "$TIME_slideshow")
  R_REAL=$(ratio "$TIME_scene" "$SECONDS_LONG")
  echo "scene / ceiling: $R_CEIL   scene / slideshow: $R_SLIDE   scene / real time: $R_REAL"
}

write_section() {
  local file=$ROOT/docs/benchmarks.md body=$1
  mkdir -p "$ROOT/docs"
  touch "$file"
  python3 - "$file" "$body" <<'PY'
import sys
path, body = sys.argv[1], sys.argv[2]
text = open(path).read()
head = "## Video render"
start = text.find(head)
if start < 0:
    text = text.rstrip("\n") + ("\n\n" if text.strip() else "") + body + "\n"
else:
    end = text.find("\n## ", start + len(head))
    text = text[:start] + body + ("\n\n" + text[end + 1:] if end >= 0 else "\n")
open(path, "w").write(text)
PY
}

main_video() {
  mkdir -p "$WORK"
  echo "machine: $(nproc --all) cores"
  prepare_inputs
  echo "--- all cores"
  run_set
  local free_scene=$TIME_scene free_ceiling=$TIME_ceiling free_slide=$TIME_slideshow
  local free_r1=$R_CEIL free_r2=$R_SLIDE free_rt=$R_REAL free_peak=$PEAK_scene
  echo "--- pinned to cores 0,1"
  PIN=0,1
  CORES=2
  THREADS=2
  X264[3]=2
  run_set
  local long_line="not measured (LONG=0)"
  PIN=
  if [[ ${LONG:-1} != 0 ]]; then
    echo "--- 5-minute song"
    measure_scene 300 long
    long_line="$TIME_long s wall, $PEAK_long MB peak"
  fi
  write_section "## Video render

\`bench/video/render_vs_ffmpeg.sh\` on a machine with $(nproc --all) cores, $(date -u +%Y-%m-%d).
Ours: \`quib scene render scenes/demo/demo.scene.json --audio SONG --out OUT.mp4\` (two
pictures, two lyric lines with outline and shadow, additive particles, a gradient, slow zoom and
cross-fade), $SECONDS_LONG s at 30 fps with a synthesized song. (a) ffmpeg encoding $N
pre-rendered raw frames with the same settings; (b) ffmpeg building a two-photo zoompan slideshow
with timed drawtext and the audio track.

| run | ours (s) | (a) ceiling (s) | (b) slideshow (s) | ours / (a) | ours / (b) | ours / real time | our peak MB |
|---|---|---|---|---|---|---|---|
| all cores | $free_scene | $free_ceiling | $free_slide | $free_r1 | $free_r2 | $free_rt | $free_peak |
| \`taskset -c 0,1\` | $TIME_scene | $TIME_ceiling | $TIME_slideshow | $R_CEIL | $R_SLIDE | $R_REAL | $PEAK_scene |

5-minute song: $long_line.

Targets: ours within 1.3× of (a), faster than (b), faster than real time on two cores, under
300 MB for a 5-minute song."
  echo "written to docs/benchmarks.md"
}

main_video "$@"
