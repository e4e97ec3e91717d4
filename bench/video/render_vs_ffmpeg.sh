#!/usr/bin/env bash
# Our render of a 30 s song with a full template, three photos and timed lyrics, side by side with
#   (a) ffmpeg encoding our own frames (decoded from our file) and the song with the same
#       settings: the encoder's ceiling;
#   (b) ffmpeg making a slideshow of the same photos: zoom, cross-fades, the lines burnt in;
#   (c) melt making that slideshow (installed with apt when missing; no build dependency);
# and x264 alone on our frames, video only, whose CPU time is the floor of ours (our CPU / its
# CPU is what drawing, conversion and sound cost on top of the encoder). Medians of REPEATS
# rounds (default 3), each running every command once in turn, on all cores and pinned to two,
# then the peak memory of a 5-minute render.
# Prints the times and ratios and writes them to the "Video render" section of
# docs/benchmarks.md. Environment as bench/encode/ceiling.sh (BUILD, WORK, N); LONG=0 skips
# the 5-minute run; TEMPLATE is the template id for `quib render` (default 1); TWO_CORES the
# cores of the pinned set (default 0,1).
# AGAINST=/path/to/another/quib times only `quib render` of that build and of this one, in
# alternation (REPEATS pairs, all cores and two cores; PAIR_SETS="8,9 10" chooses other sets),
# and prints both and their ratios: a before/after on the same machine at the same load. It
# writes nothing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/bench/encode/ceiling.sh"
QUIB=$BUILD/app/quib
[[ -x $QUIB && -x $BUILD/bench/encode/quib_bench_encode_recorder ]] || {
  echo "build quib and quib_bench_encode_recorder first (cmake --build build --target quib quib_bench_encode_recorder)" >&2
  exit 1
}

REPEATS=${REPEATS:-3}
TWO_CORES=${TWO_CORES:-0,1}
TEMPLATE=${TEMPLATE:-1}
FADE=0.5

# An LRC file FILE with a line every 5 s of a SECONDS-long song; the lines also go to LINES
# ("start:text") for the slideshows.
write_lyrics() {
  local file=$1 seconds=$2 t
  LINES=()
  : >"$file"
  for ((t = 1; t + 4 <= seconds; t += 5)); do
    LINES+=("$t:Line starting at $t seconds")
    printf '[%02d:%02d.00]Line starting at %d seconds\n' $((t / 60)) $((t % 60)) "$t" >>"$file"
  done
}

# Three photos and timed lyrics shared by ours and the slideshows; one line every 5 s.
prepare_render_inputs() {
  local i
  for i in 1 2 3; do
    [[ -s $WORK/photo-$i.jpg ]] ||
      ffmpeg -v error -y -f lavfi -i "testsrc2=s=1080x1920" -frames:v 1 -vf "hue=h=$((i * 100))" "$WORK/photo-$i.jpg"
  done
  LYRICS=$WORK/lyrics.lrc
  write_lyrics "$LYRICS" "${SECONDS_LONG%.*}"
  [[ -s $WORK/song-${SECONDS_LONG%.*}.wav ]] || "$QUIB" synth "$WORK/song-${SECONDS_LONG%.*}.wav" --seconds "${SECONDS_LONG%.*}" >/dev/null
  SONG=$WORK/song-${SECONDS_LONG%.*}.wav
  PHOTOS=$WORK/photo-1.jpg,$WORK/photo-2.jpg,$WORK/photo-3.jpg
}

# Ours: `quib render` when it makes a video here; until then the same template, photos and
# lyrics through `quib scene render` of the template (the same drawing and recorder, without
# the editor and export scenes around it). OURS says which.
choose_ours() {
  if "$QUIB" render --template "$TEMPLATE" --song "$SONG" --photos "$PHOTOS" --lyrics "$LYRICS" \
      --out "$WORK/probe.mp4" -y >"$WORK/probe.log" 2>&1 && [[ -s $WORK/probe.mp4 ]]; then
    OURS="quib render --template $TEMPLATE"
    OURS_CMD=("$QUIB" render --template "$TEMPLATE" --song "$SONG" --photos "$PHOTOS" --lyrics "$LYRICS")
  else
    echo "quib render made no video ($(tail -1 "$WORK/probe.log")); timing the template through quib scene render" >&2
    OURS="quib scene render scenes/templates/NeonPulse.prefab.json (quib render made no video: $(tail -1 "$WORK/probe.log"))"
    OURS_CMD=("$QUIB" scene render "$ROOT/scenes/templates/NeonPulse.prefab.json" --audio "$SONG"
              --lyrics "$LYRICS" --photos "$PHOTOS")
  fi
}

# Runs the measure functions "$@" (each "function:name") in turn, REPEATS rounds, so every
# command sees the same drift of the machine's speed (it moves ±20 % in minutes, CPU seconds
# too), and keeps the medians of wall, CPU and peak in TIME_/CPU_/PEAK_<name>.
repeat_medians() {
  local i pair fn name
  declare -A walls cpus peaks
  for ((i = 0; i < REPEATS; i++)); do
    for pair in "$@"; do
      fn=${pair%%:*} name=${pair#*:}
      "$fn"
      walls[$name]+="$(eval echo "\$TIME_$name") "
      cpus[$name]+="$(eval echo "\$CPU_$name") "
      peaks[$name]+="$(eval echo "\$PEAK_$name") "
    done
  done
  for pair in "$@"; do
    name=${pair#*:}
    # shellcheck disable=SC2086
    printf -v "TIME_$name" '%s' "$(median ${walls[$name]})"
    # shellcheck disable=SC2086
    printf -v "CPU_$name" '%s' "$(median ${cpus[$name]})"
    # shellcheck disable=SC2086
    printf -v "PEAK_$name" '%s' "$(median ${peaks[$name]})"
    printf '%-10s median of %d: %s s, %s s CPU, %s MB peak\n' "$name" "$REPEATS" \
      "$(eval echo "\$TIME_$name")" "$(eval echo "\$CPU_$name")" "$(eval echo "\$PEAK_$name")"
  done
}

median() {
  local fn=$1 name=$2 i walls=() cpus=() peaks=()
  for ((i = 0; i < REPEATS; i++)); do
    "$fn"
    walls+=("$(eval echo "\$TIME_$name")"); cpus+=("$(eval echo "\$CPU_$name")"); peaks+=("$(eval echo "\$PEAK_$name")")
  done
  printf -v "TIME_$name" '%s' "$(median "${walls[@]}")"
  printf -v "CPU_$name" '%s' "$(median "${cpus[@]}")"
  printf -v "PEAK_$name" '%s' "$(median "${peaks[@]}")"
  printf '%-10s median of %d: %s s, %s s CPU, %s MB peak\n' "$name" "$REPEATS" \
    "$(eval echo "\$TIME_$name")" "$(eval echo "\$CPU_$name")" "$(eval echo "\$PEAK_$name")"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure_ours() {
  timed ours "${OURS_CMD[@]}" --out "$WORK/ours.mp4" -y
}

# Our frames, decoded once from our file (yuv420p, as the encoder takes them).
decode_ours() {
  [[ -s $WORK/ours-frames.yuv ]] ||
    ffmpeg -v error -y -i "$WORK/ours.mp4" -f rawvideo -pix_fmt yuv420p "$WORK/ours-frames.yuv"
}

# (a) the ceiling: ffmpeg encoding our own frames with the recorder's settings, with the song.
measure_ceiling_ours() {
  timed ceiling /usr/bin/ffmpeg -v error -y \
    -f rawvideo -pix_fmt yuv420p -s ${W}x${H} -r $FPS -i "$WORK/ours-frames.yuv" -i "$SONG" \
    -t "$SECONDS_LONG" "${X264[@]}" "${AAC[@]}" -movflags +faststart "$WORK/ceiling.mp4"
}

# x264 alone on our frames, video only: the floor of our CPU time.
measure_x264_alone() {
  timed x264 /usr/bin/ffmpeg -v error -y \
    -f rawvideo -pix_fmt yuv420p -s ${W}x${H} -r $FPS -i "$WORK/ours-frames.yuv" \
    "${X264[@]}" -an -f mp4 "$WORK/x264.mp4"
}

# (b) ffmpeg: the three photos, each zooming in, cross-faded, the lyric lines burnt in at
# their times, the song.
measure_slideshow3() {
  local font seg
  font=$(fc-match -f '%{file}' "Noto Sans")
  seg=$(awk "BEGIN { print ($SECONDS_LONG + 2 * $FADE) / 3 }")
  local frames=$(awk "BEGIN { print int($seg * $FPS + 0.5) }")
  local zoom="zoompan=z='min(zoom+0.0008,1.2)':x='iw/2-(iw/zoom/2)':y='ih/2-(ih/zoom/2)':d=$frames:s=${W}x${H}:fps=$FPS"
  local text="" entry t
  for entry in "${LINES[@]}"; do
    t=${entry%%:*}
    text+="drawtext=fontfile=$font:text='${entry#*:}':fontsize=56:fontcolor=white:borderw=3:"
    text+="x=(w-text_w)/2:y=h*0.7:enable='between(t,$t,$((t + 5)))',"
  done
  timed slideshow /usr/bin/ffmpeg -v error -y \
    -loop 1 -i "$WORK/photo-1.jpg" -loop 1 -i "$WORK/photo-2.jpg" -loop 1 -i "$WORK/photo-3.jpg" -i "$SONG" \
    -filter_complex "[0]$zoom,settb=1/$FPS[a];[1]$zoom,settb=1/$FPS[b];[2]$zoom,settb=1/$FPS[c];\
[a][b]xfade=transition=fade:duration=$FADE:offset=$(awk "BEGIN { print $seg - $FADE }")[ab];\
[ab][c]xfade=transition=fade:duration=$FADE:offset=$(awk "BEGIN { print 2 * ($seg - $FADE) }"),${text}$TO_YUV[v]" \
    -map "[v]" -map 3:a -t "$SECONDS_LONG" "${X264[@]}" "${AAC[@]}" -movflags +faststart "$WORK/slideshow.mp4"
}

# (c) melt making the same slideshow: zoom by the affine filter, luma mixes, text filters
# on the track at the lines' frames, the same encoder settings.
measure_melt() {
  local profile=$WORK/portrait.profile
  printf '%s\n' "description=${W}x${H} $FPS fps" frame_rate_num=$FPS frame_rate_den=1 width=$W height=$H \
    progressive=1 sample_aspect_num=1 sample_aspect_den=1 display_aspect_num=9 display_aspect_den=16 \
    colorspace=709 >"$profile"
  local len mix i args=() entry t
  mix=$(awk "BEGIN { print int($FADE * $FPS) }")
  len=$(awk "BEGIN { print int(($N + 2 * $mix) / 3) }")
  for i in 1 2 3; do
    args+=("$WORK/photo-$i.jpg" length=$len -attach-cut affine
           "transition.rect=0=0 0 $W $H;$((len - 1))=-$((W / 10)) -$((H / 10)) $((W * 6 / 5)) $((H * 6 / 5))")
    ((i > 1)) && args+=(-mix "$mix" -mixer luma)
  done
  for entry in "${LINES[@]}"; do
    t=${entry%%:*}
    args+=(-attach-track "text:${entry#*:}" in=$((t * FPS)) out=$(((t + 5) * FPS - 1)) "geometry=0 $((H * 7 / 10)) $W 120"
           size=56 fgcolour=white olcolour=black outline=3 halign=centre)
  done
  timed melt melt -silent -profile "$profile" "${args[@]}" -audio-track "$SONG" \
    -consumer "avformat:$WORK/melt.mp4" vcodec=libx264 preset=veryfast vb=5909760 maxrate=5909760 bufsize=5909760 \
    g=90 keyint_min=90 sc_threshold=0 pix_fmt=yuv420p threads="$THREADS" acodec=aac ab=128k ar=$RATE ac=2 \
    movflags=+faststart
}

ensure_melt() {
  command -v melt >/dev/null && return
  echo "installing melt (for the comparison only)" >&2
  if [[ $(id -u) == 0 ]]; then apt-get install -y --no-install-recommends melt >/dev/null
  else sudo apt-get install -y --no-install-recommends melt >/dev/null; fi
}

run_set() {
  # Our frames for (a) and x264 alone come from a render before the first round.
  [[ -s $WORK/ours-frames.yuv ]] || { measure_ours; decode_ours; }
  repeat_medians measure_ours:ours measure_ceiling_ours:ceiling measure_slideshow3:slideshow \
    measure_melt:melt measure_x264_alone:x264
  R_CEIL=$(ratio "$TIME_ours" "$TIME_ceiling")
  R_SLIDE=$(ratio "$TIME_ours" "$TIME_slideshow")
  R_MELT=$(ratio "$TIME_ours" "$TIME_melt")
  R_REAL=$(ratio "$TIME_ours" "$SECONDS_LONG")
  R_CPU=$(ratio "$CPU_ours" "$CPU_x264")
  echo "ours / (a) ceiling: $R_CEIL   ours / (b) ffmpeg slideshow: $R_SLIDE   ours / (c) melt: $R_MELT" \
    "  ours / real time: $R_REAL   our CPU / x264-alone CPU: $R_CPU"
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
  echo "machine: $(nproc --all) cores, load: $(cut -d' ' -f1-3 /proc/loadavg)"
  ensure_melt
  prepare_render_inputs
  choose_ours
  echo "ours: $OURS"
  echo "--- all cores"
  local load_free
  load_free=$(cut -d' ' -f1 /proc/loadavg)
  run_set
  local free=("$THREADS" "$TIME_ours" "$TIME_ceiling" "$TIME_slideshow" "$TIME_melt" "$R_CEIL" "$R_SLIDE" "$R_MELT"
              "$R_REAL" "$CPU_ours" "$CPU_x264" "$R_CPU" "$PEAK_ours")
  echo "--- pinned to cores $TWO_CORES"
  PIN=$TWO_CORES
  CORES=2
  THREADS=$(recorder_threads)
  X264[3]=$THREADS
  local load_pinned
  load_pinned=$(cut -d' ' -f1 /proc/loadavg)
  run_set
  local long_line="not measured (LONG=0)"
  PIN=
  if [[ ${LONG:-1} != 0 ]]; then
    echo "--- 5-minute song"
    "$QUIB" synth "$WORK/song-300.wav" --seconds 300 >/dev/null
    # The 30 s run's command and inputs with the long song; LINES keeps the 30 s lines.
    local lines=("${LINES[@]}")
    write_lyrics "$WORK/lyrics-300.lrc" 300
    LINES=("${lines[@]}")
    timed long "$QUIB" render --template "$TEMPLATE" --song "$WORK/song-300.wav" --photos "$PHOTOS" \
      --lyrics "$WORK/lyrics-300.lrc" --out "$WORK/long.mp4" -y
    long_line="\`quib render --template $TEMPLATE\` (three photos, a line every 5 s), all cores: $TIME_long s wall, $CPU_long s CPU, $PEAK_long MB peak"
  fi
  row() {
    local label=$1; shift
    local IFS='|'
    echo "| $label | $* |"
  }
  write_section "## Video render

\`bench/video/render_vs_ffmpeg.sh\` on a machine with $(nproc --all) cores, $(date -u +%Y-%m-%d), medians of
$REPEATS rounds, each running every command once in turn. Ours: $OURS, three photos and a lyric line every 5 s, ${SECONDS_LONG} s of a
synthesized song at 30 fps. (a) ffmpeg encoding our own frames (decoded from our file beforehand,
yuv420p) and the song with the same x264 and AAC settings: the ceiling; (b) ffmpeg making a slideshow
of the same photos, each zooming, cross-faded, the same lines burnt in at their times, with the song;
(c) melt making that slideshow (affine zoom, luma mixes, text filters); x264 alone: (a) without the
sound, whose CPU time is the floor of ours. All 720 × 1280, 30 fps, 5 909 760 bit/s. Times are wall
seconds; CPU is user + system seconds. Load average at the start of each set: $load_free (all cores),
$load_pinned (two cores); wall ratios on a shared machine move by ±20 % from run to run, CPU
figures less.

| run | x264 threads | ours (s) | (a) ceiling (s) | (b) ffmpeg slideshow (s) | (c) melt (s) | ours / (a) | ours / (b) | ours / (c) | ours / real time | our CPU (s) | x264-alone CPU (s) | our CPU / x264 CPU | our peak MB |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|
$(row "all cores" "${free[@]}")
$(row "\`taskset -c $TWO_CORES\`" "$THREADS" "$TIME_ours" "$TIME_ceiling" "$TIME_slideshow" "$TIME_melt" "$R_CEIL" "$R_SLIDE" "$R_MELT" "$R_REAL" "$CPU_ours" "$CPU_x264" "$R_CPU" "$PEAK_ours")

5-minute song: $long_line.

Targets: ours within 1.3× of (a), faster than (b) and (c), faster than real time on two cores,
under 300 MB for a 5-minute song."
  echo "written to docs/benchmarks.md"
}

# One pair a repeat: the other build, then this one, so load drift hits both alike.
main_pair() {
  mkdir -p "$WORK"
  [[ -x $AGAINST ]] || { echo "AGAINST=$AGAINST is no program" >&2; exit 1; }
  prepare_render_inputs
  local set
  for set in ${PAIR_SETS:-all $TWO_CORES}; do
    if [[ $set == all ]]; then PIN=; else PIN=$set; fi
    echo "--- ${PIN:+pinned to cores }${PIN:-all cores}, load $(cut -d' ' -f1-3 /proc/loadavg)"
    local i before_w=() before_c=() after_w=() after_c=()
    for ((i = 0; i < REPEATS; i++)); do
      timed before "$AGAINST" render --template "$TEMPLATE" --song "$SONG" --photos "$PHOTOS" --lyrics "$LYRICS" \
        --out "$WORK/before.mp4" -y
      timed after "$QUIB" render --template "$TEMPLATE" --song "$SONG" --photos "$PHOTOS" --lyrics "$LYRICS" \
        --out "$WORK/after.mp4" -y
      before_w+=("$TIME_before"); before_c+=("$CPU_before"); after_w+=("$TIME_after"); after_c+=("$CPU_after")
    done
    local bw bc aw ac
    bw=$(median "${before_w[@]}"); bc=$(median "${before_c[@]}"); aw=$(median "${after_w[@]}"); ac=$(median "${after_c[@]}")
    echo "medians of $REPEATS pairs: before $bw s, $bc s CPU; after $aw s, $ac s CPU;" \
      "after / before: wall $(ratio "$aw" "$bw"), CPU $(ratio "$ac" "$bc")"
  done
}

if [[ -n ${AGAINST:-} ]]; then main_pair; else main_video "$@"; fi
