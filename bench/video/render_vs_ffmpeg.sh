#!/usr/bin/env bash
# Our offline render of a 30 s template-like scene (scenes/demo) to MP4, side by side with
#   (a) ffmpeg encoding the same number of pre-rendered raw frames with the same settings
#       (the encoder's ceiling), and
#   (b) ffmpeg building a comparable 30 s slideshow with burnt-in timed text, and
#   (c) x264 alone encoding our own frames (decoded from our file beforehand, already
#       yuv420p), whose CPU time is the floor of ours: ours / (c) in CPU is what drawing,
#       conversion and sound cost on top of the encoder;
# then the same pinned to two cores, and the peak memory of a 5-minute render.
# Prints the times and ratios and writes them to the "Video render" section of
# docs/benchmarks.md. Environment as bench/encode/ceiling.sh (BUILD, WORK); LONG=0 skips
# the 5-minute run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/bench/encode/ceiling.sh"
QUIB=$BUILD/app/quib
[[ -x $QUIB && -x $BUILD/bench/encode/quib_bench_encode_recorder ]] || {
  echo "build quib and quib_bench_encode_recorder first (cmake --build build --target quib quib_bench_encode_recorder)" >&2
  exit 1
}

measure_scene() {
  local seconds=$1 name=$2
  [[ -s $WORK/song-$seconds.wav ]] || "$QUIB" synth "$WORK/song-$seconds.wav" --seconds "$seconds" >/dev/null
  timed "$name" "$QUIB" scene render "$ROOT/scenes/demo/demo.scene.json" --audio "$WORK/song-$seconds.wav" \
    --out "$WORK/$name.mp4" -y
}

# x264 with the recorder's settings on the frames of our last scene render, video only.
measure_x264_alone() {
  [[ -s $WORK/scene-frames.yuv ]] ||
    ffmpeg -v error -y -i "$WORK/scene.mp4" -f rawvideo -pix_fmt yuv420p "$WORK/scene-frames.yuv"
  timed x264 /usr/bin/ffmpeg -v error -y \
    -f rawvideo -pix_fmt yuv420p -s ${W}x${H} -r $FPS -i "$WORK/scene-frames.yuv" \
    "${X264[@]}" -an -f mp4 "$WORK/x264.mp4"
}

run_set() {
  measure_ceiling
  measure_slideshow
  measure_scene "$SECONDS_LONG" scene
  measure_x264_alone
  R_CEIL=$(ratio "$TIME_scene" "$TIME_ceiling")
  R_SLIDE=$(ratio "$TIME_scene" "$TIME_slideshow")
  R_REAL=$(ratio "$TIME_scene" "$SECONDS_LONG")
  R_CPU=$(ratio "$CPU_scene" "$CPU_x264")
  echo "scene / ceiling: $R_CEIL   scene / slideshow: $R_SLIDE   scene / real time: $R_REAL" \
    "  scene CPU / x264-alone CPU: $R_CPU"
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
  local free_cpu=$CPU_scene free_x264=$CPU_x264 free_rcpu=$R_CPU free_threads=$THREADS
  echo "--- pinned to cores 0,1"
  PIN=0,1
  CORES=2
  THREADS=$(recorder_threads)
  X264[3]=$THREADS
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
with timed drawtext and the audio track; (c) x264 alone (ffmpeg, video only, no conversion) on our
own frames, decoded from our file. Times are wall seconds; CPU is user + system seconds.

| run | x264 threads | ours (s) | (a) ceiling (s) | (b) slideshow (s) | ours / (a) | ours / (b) | ours / real time | our CPU (s) | (c) CPU (s) | our CPU / (c) CPU | our peak MB |
|---|---|---|---|---|---|---|---|---|---|---|---|
| all cores | $free_threads | $free_scene | $free_ceiling | $free_slide | $free_r1 | $free_r2 | $free_rt | $free_cpu | $free_x264 | $free_rcpu | $free_peak |
| \`taskset -c 0,1\` | $THREADS | $TIME_scene | $TIME_ceiling | $TIME_slideshow | $R_CEIL | $R_SLIDE | $R_REAL | $CPU_scene | $CPU_x264 | $R_CPU | $PEAK_scene |

5-minute song: $long_line.

Targets: ours within 1.3× of (a), faster than (b), faster than real time on two cores, under
300 MB for a 5-minute song."
  echo "written to docs/benchmarks.md"
}

main_video "$@"
