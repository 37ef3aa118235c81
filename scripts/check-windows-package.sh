#!/usr/bin/env bash
# Builds the Windows packages (scripts/package-windows.sh, in
# build/package-windows) and checks them as a Windows player meets them, under
# Wine on Xvfb:
#   - the zip holds exactly the expected files, with fixed dates and modes;
#     quarnex.exe is a GUI program with the game's icon at 16, 32, 48 and 256
#     pixels, and it and its DLLs import only Windows' own DLLs and the shipped
#     ones (no compiler runtime DLL);
#   - the zip unpacked into a fresh Wine prefix starts and draws the title;
#   - the installer, run with /S in another fresh prefix, installs the files, a
#     Start-menu shortcut to the game and the uninstall entry of Apps &
#     features; the game started from the shortcut's target draws the title;
#     the entry's quiet uninstall command leaves nothing behind;
#   - the installer clicked through with its defaults in a third prefix starts
#     no game at Finish (it runs as administrator, and so would the game);
#   - a second build, from a copy of the tree in another directory with
#     another umask, locale and time zone, gives the same zip and installer
#     byte for byte.
# Each check prints "ok:" or "FAIL:"; the status is 1 if any failed. Every
# Wine prefix it made is stopped before it ends.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cross-windows
started=$SECONDS
game=()
# shellcheck source=tests/hostile/common.sh
. tests/hostile/common.sh
. scripts/lib/reproducible.sh
reproducible_epoch check-windows-package

wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"
prefixes=()
stop_prefixes() {
    local p
    for p in ${prefixes[@]+"${prefixes[@]}"}; do
        WINEPREFIX="$p" "$wineserver" -k 2>/dev/null
    done
}
trap 'stop_prefixes; cleanup' EXIT

reproducible_package package-windows build/package-windows
zip="$build/$folder-windows-x64.zip"
setup="$build/$folder-setup-x64.exe"

# --- The zip's contents ---------------------------------------------------------
shipped_dlls=(SDL2.dll SDL2_mixer.dll SDL2_ttf.dll libfreetype.dll)
files=(README.txt "${shipped_dlls[@]}" quarnex.exe
    licenses/quarnex/copyright.txt
    licenses/SDL2/LICENSE.txt licenses/SDL2/copyright.txt
    licenses/SDL2_mixer/LICENSE.txt licenses/SDL2_mixer/copyright.txt
    licenses/SDL2_ttf/LICENSE.txt licenses/SDL2_ttf/copyright.txt
    licenses/freetype/FTL.TXT licenses/freetype/GPLv2.TXT licenses/freetype/LICENSE.TXT
    licenses/freetype/copyright.txt
    licenses/gcc/GPL-3.txt licenses/gcc/copyright.txt
    licenses/mingw-w64/copyright.txt)
dirs=(licenses licenses/SDL2 licenses/SDL2_mixer licenses/SDL2_ttf licenses/freetype
    licenses/gcc licenses/mingw-w64 licenses/quarnex)
reproducible_zip_holds "$zip" "$folder"
: >"$work/out" >"$work/err"
unpacked="$work/unpacked"
unzip -q "$zip" -d "$unpacked"
exe="$unpacked/$folder/quarnex.exe"
readme="$unpacked/$folder/README.txt"
if [ "$(grep -c $'\r$' "$readme")" -eq "$(lines "$readme")" ] && grep -q "^Quarnex $version" "$readme"; then
    ok "README.txt names version $version and has CRLF line ends throughout ($(lines "$readme") lines)"
else
    fail "README.txt: $(grep -c $'\r$' "$readme") of $(lines "$readme") lines end in CRLF"
fi

# --- The program's PE headers, imports and icon --------------------------------
objdump=x86_64-w64-mingw32-objdump
subsystem="$("$objdump" -p "$exe" | sed -nE 's/^Subsystem[[:space:]]+//p')"
if [[ "$subsystem" == 00000002* ]]; then
    ok "quarnex.exe is a GUI program (subsystem $subsystem)"
else
    fail "quarnex.exe is not a GUI program (subsystem $subsystem)"
fi
# Windows' own DLLs that SDL and the game may call; anything else must ship.
system_dlls=" advapi32.dll avrt.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll "
system_dlls+="setupapi.dll shell32.dll user32.dll version.dll winmm.dll "
imports_ok=1
used=" "
for pe in "$exe" "${shipped_dlls[@]/#/$unpacked/$folder/}"; do
    for dll in $("$objdump" -p "$pe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        lower="${dll,,}"
        used+="$lower "
        if [[ "$system_dlls" != *" $lower "* ]] && [[ " ${shipped_dlls[*],,} " != *" $lower "* ]]; then
            echo "  ${pe##*/} imports $dll, neither Windows' own nor shipped" >>"$work/out"
            imports_ok=0
        fi
    done
done
for dll in "${shipped_dlls[@]}"; do
    if [[ "$used" != *" ${dll,,} "* ]]; then
        echo "  $dll is shipped but nothing imports it" >>"$work/out"
        imports_ok=0
    fi
done
if [ "$imports_ok" = 1 ]; then
    ok "quarnex.exe and its DLLs import only Windows' DLLs and the shipped ones:$(
        "$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: / /p' | tr -d '\n')"
else
    fail "imports outside Windows and the package"
fi
: >"$work/out"
wrestool -x --type=14 "$exe" >"$work/icon.ico" 2>/dev/null
sizes="$(icotool -l "$work/icon.ico" 2>/dev/null |
    sed -nE 's/.*--width=([0-9]+) --height=\1 .*/\1/p' | sort -n | tr '\n' ' ')"
if [ "$sizes" = "16 32 48 256 " ]; then
    ok "quarnex.exe carries the game's icon as a group icon of 16, 32, 48 and 256 pixels"
else
    fail "quarnex.exe's group icon has the sizes '$sizes', not 16 32 48 256"
fi

# --- Wine -------------------------------------------------------------------------
# Every Wine program here runs on the Xvfb display: a prefix's desktop
# process starts with the first program of a session and keeps the display it
# found, and without one no window can open until the session ends.
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
# wine_in PROGRAM ARGS...: runs a program in $prefix.
wine_in() { DISPLAY="$display" scripts/lib/wine-run.sh --prefix "$prefix" "$@"; }
wait_prefix() { WINEPREFIX="$prefix" "$wineserver" -w; }
unix_path() { wine_in winepath -u "$1" 2>/dev/null; }
# new_prefix NAME: a fresh Wine prefix with the fonts a Windows machine has
# (scripts/lib/wine-run.sh makes it on first use); sets $prefix.
new_prefix() {
    prefix="$work/$1"
    prefixes+=("$prefix")
    wine_in cmd /c exit >/dev/null 2>&1
}

# title_drawn WHERE PROGRAM: starts the game in $prefix on Xvfb, waits for its
# window, looks at the screen for the title's green and cyan, and quits with Q.
title_drawn() {
    local where="$1" program="$2" win title
    game=(env DISPLAY="$display" scripts/lib/wine-run.sh --prefix "$prefix" "$program")
    wait_prefix
    # On a loaded machine Wine now and then fails the first window of a new
    # prefix ("Couldn't create window"); that is Wine's, so it gets one more try.
    for try in 1 2; do
        launch
        win="$(DISPLAY="$display" timeout 30 xdotool search --sync --name '^Quarnex' | head -1)"
        [ -z "$win" ] || break
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        [ "$try" = 2 ] || echo "  ($where: no window at the first start, once more: $(head -c 300 "$work/err"))"
    done
    if [ -z "$win" ]; then
        fail "$where: the window never showed"
        return
    fi
    DISPLAY="$display" xdotool mousemove --window "$win" 400 300
    sleep 2
    DISPLAY="$display" import -window root "$work/$where.png"
    read -r title _ < <(read_shot "$where")
    # With no window manager the keyboard follows the pointer.
    DISPLAY="$display" xdotool key q
    wait_for "$pid" 20
    if [ "$title" -ge 2000 ] && [ "$status" -eq 0 ]; then
        ok "$where: '$program' draws the title ($title pixels of its green and cyan) and Q ends it with status 0"
    else
        fail "$where: '$program' shows $title pixels of the title's colours, status $status after Q"
    fi
}

begun=$SECONDS
new_prefix zip-prefix
mkdir -p "$prefix/drive_c/Games"
unzip -q "$zip" -d "$prefix/drive_c/Games"
title_drawn "zip" "C:\\Games\\$folder\\quarnex.exe"
wait_prefix
echo "  (the zip in a fresh prefix: $((SECONDS - begun)) s)"

# --- The installer -------------------------------------------------------------------
begun=$SECONDS
new_prefix setup-prefix
cp "$setup" "$prefix/drive_c/setup.exe"
wine_in 'C:\setup.exe' /S >"$work/out" 2>"$work/err"
setup_status=$?
wait_prefix
installed="$(unix_path 'C:\Program Files\Quarnex')"
shortcut="$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quarnex.lnk')"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnex'
(cd "$installed" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
if [ "$setup_status" -eq 0 ] &&
    diff -u <(printf '%s\n' "${files[@]}" uninstall.exe | LC_ALL=C sort) "$work/installed" >"$work/out"; then
    ok "setup /S installs the ${#files[@]} files and the uninstaller in C:\\Program Files\\Quarnex"
else
    fail "setup /S (status $setup_status) installed other files (- expected, + found)"
fi
: >"$work/out" >"$work/err"
scripts/lib/windows-package.py lnk "$shortcut" >"$work/lnk" 2>"$work/err"
target="$(sed -n 's/^target=//p' "$work/lnk")"
if [ "$target" = 'C:\Program Files\Quarnex\quarnex.exe' ] &&
    grep -qxF 'workdir=C:\Program Files\Quarnex' "$work/lnk"; then
    ok "the Start-menu shortcut Quarnex.lnk points at $target, started in its folder"
else
    fail "the Start-menu shortcut: $(tr '\n' ' ' <"$work/lnk")"
fi
wine_in reg query "$key" >"$work/reg" 2>&1
value() { sed -nE "s/^[[:space:]]+$1[[:space:]]+REG_[A-Z_]+[[:space:]]+//p" "$work/reg" | tr -d '\r'; }
kib=0
while read -r size; do kib=$((kib + (size + 1023) / 1024)); done < <(
    cd "$installed" && find . -type f ! -name uninstall.exe -printf '%s\n')
registry_ok=1
for pair in "DisplayName=Quarnex" "DisplayVersion=$version" "Publisher=Quarnex developers" \
    'DisplayIcon=C:\Program Files\Quarnex\quarnex.exe,0' 'InstallLocation=C:\Program Files\Quarnex' \
    'UninstallString="C:\Program Files\Quarnex\uninstall.exe"' \
    'QuietUninstallString="C:\Program Files\Quarnex\uninstall.exe" /S' \
    "EstimatedSize=$(printf '0x%x' "$kib")" NoModify=0x1 NoRepair=0x1; do
    name="${pair%%=*}"
    if [ "$(value "$name")" != "${pair#*=}" ]; then
        echo "  $name is '$(value "$name")', not '${pair#*=}'" >>"$work/out"
        registry_ok=0
    fi
done
if [ "$registry_ok" = 1 ]; then
    ok "Apps & features lists Quarnex $version: name, version, publisher, icon, size ($kib KiB), location, uninstall commands, no modify or repair"
else
    fail "the uninstall entry $key"
fi
: >"$work/out"
title_drawn "installed" "$target"

quiet="$(value QuietUninstallString)"
uninstaller="${quiet#\"}"
uninstaller="${uninstaller%%\"*}"
wine_in "$uninstaller" /S >"$work/out" 2>"$work/err"
uninstall_status=$?
# The uninstaller runs on from a copy of itself in the temporary folder.
wait_prefix
if wine_in reg query "$key" >/dev/null 2>&1; then
    left="the registry key"
else
    left=""
fi
[ ! -e "$installed" ] || left+=" the folder: $(cd "$installed" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || left+=" the shortcut"
if [ "$uninstall_status" -eq 0 ] && [ -z "$left" ]; then
    ok "the quiet uninstall command ($quiet) removes the folder, the shortcut and the registry key"
else
    fail "the quiet uninstall command (status $uninstall_status) left$left"
fi
: >"$work/out" >"$work/err"
echo "  (the installer in a fresh prefix: $((SECONDS - begun)) s)"
stop_prefixes

# --- The installer's pages --------------------------------------------------------
# The installer runs as administrator, and a program started from its last
# page would run so too; it offers no such start. Clicked through as a player
# does, Enter on each page with its defaults kept, Finish leaves no game
# window on the display, where a "run now" ticked by default would open one.
begun=$SECONDS
new_prefix pages-prefix
cp "$setup" "$prefix/drive_c/setup.exe"
installed="$(unix_path 'C:\Program Files\Quarnex')"
wine_in 'C:\setup.exe' >"$work/out" 2>"$work/err" &
setup_pid=$!
win="$(DISPLAY="$display" timeout 60 xdotool search --sync --name '^Quarnex Setup' | head -1)"
pages=""
if [ -n "$win" ]; then
    # With no window manager the keyboard follows the pointer.
    DISPLAY="$display" xdotool mousemove --window "$win" 20 20
    sleep 1
    DISPLAY="$display" xdotool key Return # the folder page: Install
    for ((i = 0; i < 120; i++)); do
        [ -e "$installed/uninstall.exe" ] && break
        sleep 0.5
    done
    sleep 3 # the files page moves on to the last page
    DISPLAY="$display" import -window root "$work/last-page.png"
    DISPLAY="$display" xdotool key Return # Finish
    wait_for "$setup_pid" 30
    pages="setup status $status"
    sleep 5
    game_windows="$(DISPLAY="$display" xdotool search --name '^Quarnex:' 2>/dev/null | wc -l)"
fi
if [ -z "$win" ]; then
    fail "the installer's window never showed"
elif [ ! -e "$installed/quarnex.exe" ] || [ "$status" -ne 0 ]; then
    fail "the installer clicked through installed no game ($pages)"
elif [ "$game_windows" -ne 0 ]; then
    fail "Finish on the installer's last page started the game, as the administrator the installer runs as"
else
    ok "the installer, clicked through with its defaults, installs the game and starts nothing at Finish: its last page has no 'run now'"
fi
: >"$work/out" >"$work/err"
cp "$work/last-page.png" "$build/installer-last-page.png" 2>/dev/null
echo "  (the installer's pages in a fresh prefix: $((SECONDS - begun)) s; its last page: $build/installer-last-page.png)"
stop_prefixes

# --- Reproducible ------------------------------------------------------------------
reproducible_second_build package-windows "$zip" "$setup"

echo "check-windows-package: $passed passed, $failed failed ($((SECONDS - started)) s)"
[ "$failed" -eq 0 ]
