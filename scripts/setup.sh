#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run need. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  qcoro-qt6-dev nlohmann-json3-dev
  libsimdjson-dev  # fast parsing of the stored JSON files
  libzip-dev zipcmp zipmerge ziptool zlib1g-dev unzip zip rsync
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-libav  # AAC in .m4a for the audio player (Ogg/Vorbis: base; MP3 and MP4 demuxing: good)
  gstreamer1.0-tools  # gst-launch-1.0: scripts/make_audio_fixtures.sh encodes the test sounds
  libnotify4 dbus dbus-x11
  fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva
  qt6-image-formats-plugins  # WebP and TIFF pictures in the photo screens
  fonts-noto-color-emoji  # the source emoji of imported conversations
  xvfb xauth x11-utils imagemagick
  qt6-translations-l10n  # the toolkit's own texts (menus, standard buttons, dialogs) in the chosen language
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
  # The Windows build (scripts/setup-windows.sh): Qt's host tools of the same
  # version, zlib for Windows, GoogleTest's sources, unpacking source packages.
  qt6-shader-baker qt6-shadertools-dev libz-mingw-w64-dev googletest dpkg-dev
  # Clicking into the program under wine (scripts/xclick.py).
  python3 libx11-6 libxtst6
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
