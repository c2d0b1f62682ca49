#!/usr/bin/env bash
# Builds the Windows x64 toolkit that scripts/build-windows.sh cross-builds
# against: Qt (base, shader tools, multimedia), libzip and GoogleTest, all
# from Debian's own sources, with the -posix mingw-w64 compilers.
# The result lives outside the work tree, keyed by the versions, and is
# reused when present:
#   ${AMB_WIN_TOOLKIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ambrelith-win}/<key>/
# Prints the toolkit folder as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "setup-windows: $*" >&2; exit 1; }
jobs=${AMB_WIN_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6

# The host side: Debian's packages (tools of the same Qt version, mingw-w64,
# zlib for Windows, the GoogleTest sources).
for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres \
            cmake ninja dpkg-source apt-get; do
  command -v "$tool" >/dev/null || fail "missing $tool (bash scripts/setup.sh installs it)"
done
for f in /usr/lib/qt6/libexec/moc /usr/lib/qt6/libexec/rcc /usr/lib/qt6/libexec/uic; do
  [ -x "$f" ] || fail "missing $f (package qt6-base-dev-tools)"
done
[ -d /usr/lib/x86_64-linux-gnu/cmake/Qt6ShaderToolsTools ] || fail "missing the host qsb (packages qt6-shader-baker, qt6-shadertools-dev)"
[ -f /usr/x86_64-w64-mingw32/lib/libz.dll.a ] || fail "missing zlib for Windows (package libz-mingw-w64-dev)"
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "missing /usr/src/googletest (package googletest)"
[ -d /usr/include/nlohmann ] || fail "missing nlohmann-json headers (package nlohmann-json3-dev)"
[ -d /usr/include/qcoro6 ] || fail "missing QCoro headers (package qcoro-qt6-dev)"

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || fail "missing qt6-base-dev-tools"
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null) || fail "missing g++-mingw-w64-x86-64-posix"
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null) || fail "missing googletest"
libzip_version=$(dpkg-query -W -f='${source:Version}' libzip-dev 2>/dev/null) || fail "missing libzip-dev"
# Raise when the build steps below change what lands in the toolkit.
recipe=1
key="qt-${qt_version%%+*}-mingw-${mingw_version%%+*}-libzip-${libzip_version}-gtest-${gtest_version}-r${recipe}"
cache=${AMB_WIN_TOOLKIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ambrelith-win}
prefix=$cache/$key
work=$cache/work-${key%-r*}

# The source packages, through an apt state of our own with deb-src entries
# derived from the machine's Debian entries: the system's lists stay as they are.
apt_state=$cache/apt
sources_list() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
}
fetch_sources() {
  mkdir -p "$apt_state"/{lists/partial,cache/archives/partial,etc/sources.list.d,etc/preferences.d}
  sources_list > "$apt_state/etc/sources.list.d/debian-src.sources"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_state/etc/sources.list"
  else
    : > "$apt_state/etc/sources.list"
  fi
  [ -s "$apt_state/etc/sources.list.d/debian-src.sources" ] || [ -s "$apt_state/etc/sources.list" ] \
    || fail "no Debian entry in /etc/apt to derive a deb-src entry from"
  apt_opts=(-o "Dir::State=$apt_state" -o "Dir::State::status=/var/lib/dpkg/status"
            -o "Dir::Cache=$apt_state/cache" -o "Dir::Etc::SourceList=$apt_state/etc/sources.list"
            -o "Dir::Etc::SourceParts=$apt_state/etc/sources.list.d"
            -o "Dir::Etc::Preferences=$apt_state/etc/preferences" -o "Dir::Etc::PreferencesParts=$apt_state/etc/preferences.d"
            -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  if [ ! -f "$apt_state/.updated" ]; then
    apt-get "${apt_opts[@]}" -qq update || fail "apt-get update of the deb-src entries failed"
    touch "$apt_state/.updated"
  fi
}
# source_of PACKAGE VERSION: the unpacked source folder (checked by apt as it downloads).
source_of() {
  local pkg=$1 ver=$2 dir
  dir=$(ls -d "$work/src/$pkg"-*/ 2>/dev/null | head -1 || true)
  if [ -z "$dir" ]; then
    fetch_sources
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "$pkg=$ver" >/dev/null) \
      || fail "source package $pkg $ver could not be fetched"
    dir=$(ls -d "$work/src/$pkg"-*/ 2>/dev/null | head -1 || true)
    [ -n "$dir" ] || fail "source package $pkg $ver unpacked nowhere"
  fi
  echo "${dir%/}"
}

ver_of() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || fail "missing $1"; }
# simdjson in its one-file form (singleheader/), which the Windows build
# compiles into the app: kept apart from the toolkit, keyed by its version.
simdjson_version=$(ver_of libsimdjson-dev)
simdjson_dir=$cache/simdjson-$simdjson_version
if [ ! -f "$simdjson_dir/simdjson.cpp" ]; then
  simdjson_src=$(source_of simdjson "$simdjson_version")
  [ -f "$simdjson_src/singleheader/simdjson.cpp" ] || fail "simdjson's source has no singleheader/simdjson.cpp"
  mkdir -p "$simdjson_dir"
  cp "$simdjson_src/singleheader/simdjson.h" "$simdjson_src/singleheader/simdjson.cpp" "$simdjson_dir/"
fi

if [ -f "$prefix/.complete" ]; then
  echo "$simdjson_dir" > "$prefix/.simdjson"
  rm -rf "$work"
  echo "setup-windows: toolkit cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi
mkdir -p "$work" "$prefix"
qtbase_src=$(source_of qt6-base "$(ver_of qt6-base-dev-tools)")
shadertools_src=$(source_of qt6-shadertools "$(ver_of qt6-shader-baker)")
multimedia_src=$(source_of qt6-multimedia "$(ver_of qt6-multimedia-dev)")
libzip_src=$(source_of libzip "$(ver_of libzip-dev)")

toolchain=$prefix/mingw-w64-posix.cmake
cat > "$toolchain" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

step() { echo "setup-windows: $* ($(date +%T))" >&2; }
# cmake_build NAME SOURCE ARGS...: configure, build and install one part,
# logging into the work folder; the log's tail tells what failed.
cmake_build() {
  local name=$1 src=$2; shift 2
  local bdir=$work/build-$name log=$work/$name.log
  [ -f "$work/.done-$name" ] && return 0
  step "building $name"
  rm -rf "$bdir"
  if ! { cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" \
         && cmake --build "$bdir" -j"$jobs" && cmake --install "$bdir"; } >"$log" 2>&1; then
    tail -30 "$log" >&2
    fail "building $name failed (log: $log)"
  fi
  touch "$work/.done-$name"
  # Installed: its build folder is only disk from here on.
  rm -rf "$bdir"
}

qt_host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
         -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF)
# Debian's tarball lacks the wintab sources (tablet events); OpenGL stays
# dynamic and Direct2D on (the Windows platform plug-in of 6.4 needs both);
# the rest is what the app does not use.
cmake_build qtbase "$qtbase_src" "${qt_host[@]}" \
  -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_openssl=OFF -DFEATURE_system_zlib=OFF \
  -DFEATURE_testlib=ON -DFEATURE_concurrent=ON -DFEATURE_network=ON -DFEATURE_xml=OFF

# Qt's modules and the app build against the toolkit through Qt's own
# toolchain file, which chains to the one above.
qt_toolchain=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
[ -f "$qt_toolchain" ] || fail "qtbase installed no $qt_toolchain"
qt_module() {
  local name=$1 src=$2; shift 2
  local saved=$toolchain; toolchain=$qt_toolchain
  cmake_build "$name" "$src" "${qt_host[@]}" "$@"
  toolchain=$saved
}
qt_module qtshadertools "$shadertools_src"

# Qt Multimedia's Windows backend spells Windows headers and libraries with
# capitals that mingw-w64 (and Qt itself) ship in lower case: links under the
# spelled names, and the libraries given by path.
casemap=$work/casemap-include
rm -rf "$casemap"; mkdir -p "$casemap"
mingw_inc=/usr/x86_64-w64-mingw32/include
grep -rhoE '#include *[<"][A-Za-z_]*[A-Z][A-Za-z_]*\.h[">]' "$multimedia_src/src" "$multimedia_src/config.tests" \
  | sed -E 's/#include *[<"]([^">]*)[">]/\1/' | sort -u | while read -r h; do
  lower=$(echo "$h" | tr 'A-Z' 'a-z')
  for cand in "$mingw_inc/$lower" "$prefix/include/QtCore/$lower"; do
    if [ -f "$cand" ]; then ln -sf "$cand" "$casemap/$h"; break; fi
  done
done
wmf_libs=()
for l in strmiids amstrmid dmoguids uuid msdmo ole32 oleaut32 Mf Mfuuid Mfplat Mfcore Propsys; do
  lower=$(echo "$l" | tr 'A-Z' 'a-z')
  lib=/usr/x86_64-w64-mingw32/lib/lib$lower.a
  [ -f "$lib" ] || fail "missing $lib (package mingw-w64-x86-64-dev)"
  wmf_libs+=("-DWMF_$(echo "$l" | tr 'a-z' 'A-Z')_LIBRARY=$lib")
done
qt_module qtmultimedia "$multimedia_src" "${wmf_libs[@]}" \
  -DCMAKE_C_FLAGS="-I$casemap" -DCMAKE_CXX_FLAGS="-I$casemap" \
  -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF -DFEATURE_spatialaudio=OFF -DFEATURE_wmf=ON \
  -DQT_FEATURE_spatialaudio_quick3d=OFF
grep -q '^#define QT_FEATURE_wmf 1' "$prefix/include/QtMultimedia/"*/QtMultimedia/private/qtmultimedia-config_p.h 2>/dev/null \
  || [ -f "$prefix/plugins/multimedia/windowsmediaplugin.dll" ] \
  || fail "Qt Multimedia was built without its Windows backend (see $work/qtmultimedia.log)"

# libzip from its Debian source, over mingw-w64's zlib.
cmake_build libzip "$libzip_src" -DBUILD_SHARED_LIBS=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

# GoogleTest from Debian's sources in /usr/src.
cmake_build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON

# Header-only pieces, copied from Debian's packages so the cross build sees
# them without the host's own include folder.
mkdir -p "$prefix/include" "$prefix/share/cmake"
rm -rf "$prefix/include/nlohmann" "$prefix/include/qcoro6" "$prefix/share/cmake/nlohmann_json"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/include/qcoro6 "$prefix/include/"
nlohmann_cmake=$(dirname "$(dpkg -L nlohmann-json3-dev | grep '/nlohmann_jsonConfig.cmake$' | head -1)")
[ -d "$nlohmann_cmake" ] || fail "missing nlohmann_jsonConfig.cmake (package nlohmann-json3-dev)"
cp -r "$nlohmann_cmake" "$prefix/share/cmake/nlohmann_json"

for f in bin/Qt6Core.dll bin/Qt6Widgets.dll bin/Qt6Multimedia.dll plugins/platforms/qwindows.dll \
         plugins/multimedia/windowsmediaplugin.dll bin/libzip.dll lib/libgtest.a; do
  [ -f "$prefix/$f" ] || fail "the toolkit lacks $f (logs in $work)"
done
echo "$simdjson_dir" > "$prefix/.simdjson"
touch "$prefix/.complete"
# The sources and build folders (some 2.6 GB) served their turn.
rm -rf "$work"
step "toolkit ready in $prefix"
echo "$prefix"
