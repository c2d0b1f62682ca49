#!/usr/bin/env bash
# Encodes the 1.5-second test tones under tests/fixtures/audio (Ogg/Vorbis,
# MP3, AAC in M4A). The WAV tests write their own. Needs gst-launch-1.0.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/audio"
mkdir -p "$out"
src="audiotestsrc num-buffers=150 samplesperbuffer=441 wave=sine freq=440 volume=0.3 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! audioresample"
gst-launch-1.0 -q $src ! vorbisenc quality=0.1 ! oggmux ! filesink location="$out/tone.ogg"
gst-launch-1.0 -q $src ! lamemp3enc target=bitrate bitrate=32 ! id3v2mux ! filesink location="$out/tone.mp3"
gst-launch-1.0 -q $src ! avenc_aac bitrate=32000 ! mp4mux ! filesink location="$out/tone.m4a"
ls -l "$out"
