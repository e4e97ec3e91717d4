#!/usr/bin/env bash
# Side-by-side encode timings on one machine, in one run:
#   ceiling    ffmpeg encoding N pre-rendered raw BGRA frames with the recorder's settings
#   recorder   the same frames through our recorder (bench/encode/quib_bench_encode_recorder)
#   slideshow  ffmpeg building a comparable slideshow: two photos with zoompan, timed burnt-in
#              text, an audio track
# Each measurement is one function printing "name seconds max_rss_mb"; add more beside them.
#
# Environment: N (frames, default 900 = 30 s), BUILD (build folder holding the program),
# WORK (scratch folder, default a fresh temporary one, removed afterwards), PIN (e.g. "0,1":
# run under taskset), REPORT (a markdown file to write the results to as well).
set -euo pipefail

N=${N:-900}
FPS=30
W=720
H=1280
RATE=48000
BUILD=${BUILD:-$(cd "$(dirname "$0")/../.." && pwd)/build}
if [[ -z ${WORK:-} ]]; then
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi
REPORT=${REPORT:-}
PIN=${PIN:-}
SECONDS_LONG=$(awk "BEGIN { print $N / $FPS }")

# The recorder's settings, spelled for the ffmpeg CLI; x264 threads as the recorder picks
# them on the cores given (asked of the recorder itself).
recorder_threads() {
  local pin=()
  [[ -n $PIN ]] && pin=(taskset -c "$PIN")
  "${pin[@]}" "$BUILD/bench/encode/quib_bench_encode_recorder" --print-threads
}
CORES=$(if [[ -n $PIN ]]; then taskset -c "$PIN" nproc; else nproc; fi)
THREADS=$(recorder_threads)
X264=(-c:v libx264 -threads "$THREADS" -preset veryfast -b:v 5909760 -maxrate 5909760 -bufsize 5909760
      -g 90 -keyint_min 90 -sc_threshold 0 -pix_fmt yuv420p
      -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)
AAC=(-c:a aac -b:a 128k -ar $RATE -ac 2)
TO_YUV="scale=out_color_matrix=bt709:out_range=tv:flags=bicubic"

# Runs a command, prints its wall time, CPU time and peak memory, and keeps them in
# TIME_<name>, CPU_<name> and PEAK_<name>.
timed() {
  local name=$1; shift
  local pin=()
  [[ -n $PIN ]] && pin=(taskset -c "$PIN")
  if ! /usr/bin/time -o "$WORK/$name.time" -f "%e %M %U %S" "${pin[@]}" "$@" >/dev/null 2>"$WORK/$name.log"; then
    echo "$name failed:" >&2
    cat "$WORK/$name.log" >&2
    return 1
  fi
  local secs kb user sys cpu
  read -r secs kb user sys <"$WORK/$name.time"
  cpu=$(awk "BEGIN { printf \"%.2f\", $user + $sys }")
  printf '%-10s %8.2f s %8.2f s CPU %8.1f MB peak\n' "$name" "$secs" "$cpu" "$(awk "BEGIN { print $kb / 1024 }")"
  printf -v "TIME_$name" '%s' "$secs"
  printf -v "CPU_$name" '%s' "$cpu"
  printf -v "PEAK_$name" '%s' "$(awk "BEGIN { printf \"%.0f\", $kb / 1024 }")"
}

prepare_inputs() {
  [[ -s $WORK/frames.bgra ]] && return
  echo "preparing $N raw frames in $WORK" >&2
  # Moving test pattern under fresh noise: hard enough that rate control matters.
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=${W}x${H}:r=$FPS,noise=alls=30:allf=t" -frames:v "$N" \
    -f rawvideo -pix_fmt bgra "$WORK/frames.bgra"
  ffmpeg -v error -y -f lavfi -i "sine=f=440:r=$RATE:d=$SECONDS_LONG" -ac 2 -f f32le "$WORK/audio.f32"
  ffmpeg -v error -y -f lavfi -i "mandelbrot=s=1440x2560" -frames:v 1 "$WORK/photo1.png"
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=1440x2560" -frames:v 1 "$WORK/photo2.png"
}

measure_ceiling() {
  timed ceiling /usr/bin/ffmpeg -v error -y \
    -f rawvideo -pix_fmt bgra -s ${W}x${H} -r $FPS -i "$WORK/frames.bgra" \
    -f f32le -ar $RATE -ac 2 -i "$WORK/audio.f32" \
    -t "$SECONDS_LONG" -vf "$TO_YUV" "${X264[@]}" "${AAC[@]}" -movflags +faststart "$WORK/ceiling.mp4"
}

measure_recorder() {
  local program=$BUILD/bench/encode/quib_bench_encode_recorder
  [[ -x $program ]] || { echo "build $program first" >&2; return 1; }
  mkdir -p "$WORK/recorder"
  timed recorder "$program" "$WORK/frames.bgra" "$WORK/audio.f32" "$N" "$WORK/recorder"
}

measure_slideshow() {
  local half
  half=$(awk "BEGIN { print int($N / 2) }")
  local font
  font=$(fc-match -f '%{file}' "Noto Sans")
  local text=""
  local t
  for ((t = 0; t + 3 <= ${SECONDS_LONG%.*}; t += 3)); do
    text+="drawtext=fontfile=$font:text='Line starting at $t s':fontsize=56:fontcolor=white:borderw=3:"
    text+="x=(w-text_w)/2:y=h*0.75:enable='between(t,$t,$((t + 3)))',"
  done
  timed slideshow /usr/bin/ffmpeg -v error -y \
    -loop 1 -i "$WORK/photo1.png" -loop 1 -i "$WORK/photo2.png" -f f32le -ar $RATE -ac 2 -i "$WORK/audio.f32" \
    -filter_complex "[0]zoompan=z='min(zoom+0.0015,1.5)':d=$half:s=${W}x${H}:fps=$FPS[a];\
[1]zoompan=z='min(zoom+0.0015,1.5)':x='iw/2-(iw/zoom/2)':d=$((N - half)):s=${W}x${H}:fps=$FPS[b];\
[a][b]concat=n=2:v=1:a=0,${text}$TO_YUV[v]" \
    -map "[v]" -map 2:a -t "$SECONDS_LONG" "${X264[@]}" "${AAC[@]}" -movflags +faststart "$WORK/slideshow.mp4"
}

ratio() {
  awk "BEGIN { printf \"%.2f\", $1 / $2 }"
}

write_report() {
  [[ -n $REPORT ]] || return 0
  {
    echo "## Encoding, $N frames of ${W}x${H} at $FPS fps"
    echo
    echo "$(nproc --all) cores${PIN:+, pinned to cores $PIN}; x264 threads $THREADS."
    echo
    echo "| run | wall time (s) | peak memory (MB) | vs ceiling |"
    echo "|---|---|---|---|"
    local name
    for name in ceiling recorder slideshow; do
      local time_var="TIME_$name" peak_var="PEAK_$name"
      echo "| $name | ${!time_var} | ${!peak_var} | $(ratio "${!time_var}" "$TIME_ceiling") |"
    done
  } >"$REPORT"
}

main() {
  mkdir -p "$WORK"
  echo "machine: $(nproc --all) cores${PIN:+, pinned to cores $PIN}; x264 threads $THREADS"
  echo "input: $N frames of ${W}x${H} at $FPS fps"
  prepare_inputs
  measure_ceiling
  measure_recorder
  measure_slideshow
  echo "recorder / ceiling:   $(ratio "$TIME_recorder" "$TIME_ceiling")"
  echo "recorder / slideshow: $(ratio "$TIME_recorder" "$TIME_slideshow")"
  echo "recorder / real time: $(ratio "$TIME_recorder" "$SECONDS_LONG")"
  write_report
}

# Sourced by other benchmark scripts for its measurements; run directly, it measures.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  main "$@"
fi
