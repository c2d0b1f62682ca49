#!/usr/bin/env bash
# Cross-builds the Windows x64 program into build-win/ with the toolkit of
# scripts/setup-windows.sh (built on first use, cached after):
#   build-win/bundle/                     ambrelith.exe and all it needs
#   build-win/Ambrelith-<version>-win64.zip
#   build-win/tests/*.exe                 the core tests, which tests/wine runs
# A file of the bundle that imports a DLL the bundle lacks (and Windows does
# not ship) fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${AMB_WIN_BUILD_DIR:-$root/build-win}
jobs=$(nproc)
[ "$jobs" -gt 5 ] && jobs=5

bash scripts/setup.sh
toolkit=$(bash scripts/setup-windows.sh | tail -1)
[ -f "$toolkit/.complete" ] || { echo "build-windows: no toolkit" >&2; exit 1; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# libzip is found through its pkg-config file: the toolkit's alone.
export PKG_CONFIG_LIBDIR=$toolkit/lib/pkgconfig PKG_CONFIG_PATH=
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolkit/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$toolkit" -DAMB_SIMDJSON_SOURCE="$(cat "$toolkit/.simdjson")" \
  -DAMB_BUILD_BENCH=OFF "${launcher[@]}" >"$out.configure.log" 2>&1 \
  || { tail -40 "$out.configure.log" >&2; echo "build-windows: configuring failed" >&2; exit 1; }
rm -f "$out.configure.log"
cmake --build "$out" -j"$jobs"

bundle=$out/bundle
mingw_lib=/usr/x86_64-w64-mingw32/lib
gcc_lib=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
need() { [ -f "$1" ] || { echo "build-windows: missing $1" >&2; exit 1; }; echo "$1"; }

# The toolkit's DLLs the program loads, the Qt plug-ins it needs (platform,
# style, image formats, media backend), the mingw runtime and the libraries.
for m in Core Gui Widgets Concurrent Multimedia Network; do
  cp -u "$(need "$toolkit/bin/Qt6$m.dll")" "$bundle/"
done
for p in platforms/qwindows.dll styles/qwindowsvistastyle.dll multimedia/windowsmediaplugin.dll; do
  mkdir -p "$bundle/$(dirname "$p")"
  cp -u "$(need "$toolkit/plugins/$p")" "$bundle/$p"
done
mkdir -p "$bundle/imageformats"
cp -u "$toolkit"/plugins/imageformats/*.dll "$bundle/imageformats/"
cp -u "$(need "$toolkit/bin/libzip.dll")" "$bundle/"
cp -u "$(need "$mingw_lib/zlib1.dll")" "$bundle/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp -u "$(need "$gcc_lib/$dll")" "$bundle/"; done
cp -u "$(need "$mingw_lib/libwinpthread-1.dll")" "$bundle/"
# The toolkit's own texts in the app's languages (the same files as on Linux:
# they do not depend on the platform). Hindi has none.
mkdir -p "$bundle/translations"
for lang in es fr zh_CN; do
  cp -u "$(need "/usr/share/qt6/translations/qtbase_$lang.qm")" "$bundle/translations/"
done

# The core tests run from build-win/tests with the bundle on their DLL path;
# beside them, what only they load.
if [ -d "$out/tests" ]; then
  cp -u "$(need "$toolkit/bin/Qt6Test.dll")" "$out/tests/"
  mkdir -p "$out/tests/platforms"
  cp -u "$(need "$toolkit/plugins/platforms/qoffscreen.dll")" "$out/tests/platforms/"
fi

# The import closure: every DLL that a program, library or plug-in of the
# bundle imports is in the bundle's folder or one that Windows itself ships.
windows_dlls=" advapi32 authz bcrypt comctl32 comdlg32 crypt32 d3d11 d3d12 d3d9 dcomp dnsapi dwmapi dwrite dxgi"
windows_dlls+=" dxva2 evr gdi32 imm32 iphlpapi kernel32 mf mfplat mfreadwrite mpr msvcrt netapi32 ntdll ole32 oleaut32"
windows_dlls+=" opengl32 propsys rpcrt4 secur32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winhttp"
windows_dlls+=" winmm winspool.drv ws2_32 wtsapi32 "
missing=0
while IFS= read -r -d '' file; do
  while read -r dll; do
    name=$(echo "$dll" | tr 'A-Z' 'a-z')
    [[ $name == api-ms-win-* || $name == ext-ms-win-* ]] && continue
    [[ $windows_dlls == *" ${name%.dll} "* ]] && continue
    ls "$bundle" | grep -qixF "$name" && continue
    echo "build-windows: ${file#$bundle/} imports $dll, which the bundle lacks" >&2
    missing=1
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$bundle" -type f \( -iname '*.exe' -o -iname '*.dll' -o -path "$bundle/data/app.so" \) -print0)
[ "$missing" = 0 ] || exit 1

version=$(sed -n 's/^project(ambrelith VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zipfile=$out/Ambrelith-$version-win64.zip
rm -f "$zipfile"
(cd "$bundle" && zip -qr -X "$zipfile" .)
echo "build-windows: $bundle/ambrelith.exe and $zipfile"
