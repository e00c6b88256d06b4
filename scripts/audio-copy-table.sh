#!/usr/bin/env bash
# Finds which audio codecs ffmpeg copies unchanged into each output container
# of Kalvesta. Every audio encoder of the installed ffmpeg writes a one-second
# tone (44.1 kHz stereo, else 8 kHz mono) into the first source container that
# takes it (mka, mov, asf, nut); the tone is then stream-copied into mp4, mkv,
# avi, flv, webm and mov exactly as a render copies it (no -strict). A pair counts as
# copyable when the copy succeeds and the result decodes without an error.
# Prints "container codec_name" lines; encoding/AudioCopy.cpp holds the result.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the tone with one encoder; prints the file made, nothing on failure.
make_source() {
    local encoder=$1 ext tone
    for tone in "sample_rate=44100:duration=1 -ac 2" "sample_rate=8000:duration=1 -ac 1"; do
        for ext in mka mov asf nut; do
            local src="$work/src-$encoder.$ext"
            # shellcheck disable=SC2086  # the tone's channel option splits on purpose
            if ffmpeg -v quiet -y -f lavfi -i "sine=frequency=440:${tone%% *}" ${tone#* } \
                -strict -2 -c:a "$encoder" "$src" 2>/dev/null &&
                [ -z "$(ffmpeg -v error -i "$src" -f null - 2>&1)" ]; then
                echo "$src"
                return
            fi
        done
    done
}

encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null | awk '$1 ~ /^A/ {print $2}')
for encoder in $encoders; do
    src=$(make_source "$encoder")
    [ -n "$src" ] || continue
    codec=$(ffprobe -v quiet -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$src")
    [ -n "$codec" ] || continue
    for container in mp4 mkv avi flv webm mov; do
        out="$work/out-$encoder.$container"
        if ffmpeg -v quiet -y -i "$src" -map 0:a -c:a copy "$out" 2>/dev/null &&
            [ -z "$(ffmpeg -v error -i "$out" -f null - 2>&1)" ]; then
            echo "$container $codec"
        fi
    done
done | sort -u
