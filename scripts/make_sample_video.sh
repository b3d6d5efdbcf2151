#!/usr/bin/env bash
# Writes the sample's movie and its sound tracks: data/video/intro.bik, a test pattern of four
# seconds at 160 x 90 (16:9), 12 frames a second, one flat colour a second (red, green, blue,
# yellow), with a 440 Hz tone as its own sound track (MPEG-4 part 2 video and MP2 sound in an
# AVI file: the video layer probes the content, never the extension); data/video/intro.ogg, the
# movie screen's separate track (a 660 Hz tone of the same length, Ogg Vorbis), and
# data/video/local/intro.ogg, the localised one (880 Hz).
# Needs Debian's ffmpeg command-line tool at generation time only (apt-get install ffmpeg); the
# programs and the tests read the files through FFmpeg's libraries.
#
#   bash scripts/make_sample_video.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=Sample/PackageSources/data/video
mkdir -p "$out/local"
pattern=""
inputs=()
i=0
for colour in 0xFF0000 0x00FF00 0x0000FF 0xFFFF00; do
  inputs+=(-f lavfi -i "color=c=${colour}:s=160x90:r=12:d=1")
  pattern+="[${i}:v]"
  i=$((i + 1))
done
common=(-hide_banner -loglevel error -y)
output=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)
ffmpeg "${common[@]}" "${inputs[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=4" \
  -filter_complex "${pattern}concat=n=4:v=1:a=0,format=yuv420p[v]" -map "[v]" -map 4:a \
  "${output[@]}" -c:v mpeg4 -q:v 8 -g 12 -c:a mp2 -b:a 32k -ac 1 -f avi "$out/intro.bik"
ffmpeg "${common[@]}" -f lavfi -i "sine=frequency=660:sample_rate=22050:duration=4" "${output[@]}" -c:a libvorbis -q:a 0 -ac 1 "$out/intro.ogg"
ffmpeg "${common[@]}" -f lavfi -i "sine=frequency=880:sample_rate=22050:duration=4" "${output[@]}" -c:a libvorbis -q:a 0 -ac 1 "$out/local/intro.ogg"
ls -l "$out/intro.bik" "$out/intro.ogg" "$out/local/intro.ogg"
# The allied campaign's closing video, named after its closing entry's scenario: two seconds of
# green, then gold, at the same size and rate, with a 550 Hz tone.
ffmpeg "${common[@]}" -f lavfi -i "color=c=0x2E7D32:s=160x90:r=12:d=1" -f lavfi -i "color=c=0xF0BE1E:s=160x90:r=12:d=1" \
  -f lavfi -i "sine=frequency=550:sample_rate=22050:duration=2" \
  -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p[v]" -map "[v]" -map 2:a \
  "${output[@]}" -c:v mpeg4 -q:v 8 -g 12 -c:a mp2 -b:a 32k -ac 1 -f avi "$out/sample_campaign_won.bik"
ls -l "$out/sample_campaign_won.bik"
# A quarter second of a picture 4112 pixels wide (beyond the devices' 4096-pixel textures) for the
# video window's tests.
tests=Tests/Data/Platform/Bink
mkdir -p "$tests"
ffmpeg "${common[@]}" -f lavfi -i "color=c=0x808080:s=4112x16:r=12:d=0.25" "${output[@]}" -c:v mpeg4 -q:v 31 \
  -f avi "$tests/wide.avi"
ls -l "$tests/wide.avi"
