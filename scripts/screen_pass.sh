#!/usr/bin/env bash
# Saves frames of every screen of the game through the game driver, at each
# screen size, windowed and full screen, for looking at them as a player
# would. Not a test: it checks nothing, it only leaves the pictures.
#
#   scripts/screen_pass.sh OUT [WxH ...]
#
# OUT receives one folder per size and form (e.g. OUT/2560x1080-window/)
# with the frames as PNG and the driver's output. The sizes default to
# 1024x768 1280x720 1726x970 2560x1080. Environment:
#   DRIVER  the game driver (default build/tests/game_driver)
#   FORMS   "window full" (default), or either one
#   JOBS    runs at once (default 2)
# Every run uses the headless video driver. A windowed run takes its size
# from resolution.txt. Full screen fills the desktop, and the headless
# driver's desktop is always 1024x768, so a full-screen run is made at that
# size only: at any other size full screen draws the same picture as the
# window of that size (the game fits its workspace into the client size it
# is given either way).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/screen_pass.sh OUT [WxH ...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1280x720 1726x970 2560x1080)
driver=${DRIVER:-$here/build/tests/game_driver}
forms=${FORMS:-window full}
jobs=${JOBS:-2}
[ -x "$driver" ] || { echo "no game driver at $driver (cmake --build build --target game_driver)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A new player's road: the logo, the menu and its windows, the login, the
# intro, the map with its mail and star shop, the first level's start
# window, its lesson, the level with its specials, and the win window.
road_script() {
    echo "wait 1.5"; echo "shot logo.png"
    echo "until MainMenu"; echo "wait 1.5"; echo "shot menu.png"
    echo "tap btnOptions"; echo "wait 1"; echo "shot options.png"; echo "tap btnAccept"; echo "wait 1"
    echo "key Escape"; echo "wait 1"; echo "shot quit_question.png"; echo "tap btnReject"; echo "wait 1"
    echo "call connectFacebook"; echo "wait 1"; echo "shot login.png"; echo "tap btnClose"; echo "wait 1"
    echo "tap btnStart"; echo "until MovieState"; echo "wait 1"; echo "shot intro_1.png"
    echo "wait 2"; echo "shot intro_2.png"
    for _ in 1 2 3; do echo "click 500 400"; echo "wait 1"; done
    echo "until MainModeMap 20"; echo "wait 2"; echo "shot map.png"
    echo "tap btnMail"; echo "wait 1"; echo "shot mail.png"; echo "tap btnClose"; echo "wait 1"
    echo "tap btnBuyStars"; echo "wait 1"; echo "shot star_shop.png"; echo "tap btnClose"; echo "wait 1"
    echo "tap btnMenu"; echo "wait 1"; echo "shot map_menu.png"; echo "tap btnClose"; echo "wait 1"
    echo "tap #level_1"; echo "wait 1.5"; echo "shot start_window.png"
    echo "tap btnPlay"; echo "until GameLevel"; echo "wait 4.5"; echo "shot lesson.png"
    echo "swap 2 2 3 2"; echo "wait 1.5"; echo "shot lesson_after.png"; echo "tap btnClose"; echo "wait 0.5"
    echo "shot level.png"
    echo "swap 7 4 7 5"; echo "wait 0.4"; echo "shot level_match.png"; echo "wait 1.1"
    for s in "0 9 1 9" "1 6 1 7" "3 8 4 8" "2 6 2 7"; do echo "swap $s"; echo "wait 1.5"; done
    echo "wait 30"; echo "shot win.png"
    echo "tap btnNext"; echo "until MainModeMap"; echo "wait 6"; echo "shot map_after_win.png"
    echo "quit"
}

# One move and stars out of reach: the fail window and the start window it
# leads back to; then two later levels.
fail_script() {
    echo "until MainMenu"; echo "wait 1"
    echo "level 0 0 0"; echo "until GameLevel"; echo "wait 8"; echo "swap 2 2 3 2"; echo "wait 7"
    echo "shot fail.png"; echo "tap btnReplay"; echo "wait 1.5"; echo "shot start_again.png"
    echo "tap btnClose"; echo "wait 1"
    # The first levels of the blockers' and the bonuses' parts, for their
    # chips, blockers and bonus panel.
    echo "level 0 2 0"; echo "wait 6"; echo "shot level_blockers.png"
    echo "level 0 3 0"; echo "wait 6"; echo "shot level_bonus.png"
    echo "quit"
}

# A new profile asks for full screen: a windowed run first clears the
# option, so that every frame after is windowed.
windowed_script() {
    echo "until MainMenu"; echo "tap btnOptions"; echo "wait 1"; echo "tap checkFullScreen"; echo "tap btnAccept"
    echo "wait 1"; echo "quit"
}

# A folder holding media/ (links into the repository's, the archive left
# out so that a replaced file is read) and a data folder of its own.
make_sandbox() {
    local dir=$1 failing=$2
    rm -rf "$dir"
    mkdir -p "$dir/data" "$dir/runtime"
    chmod 700 "$dir/runtime"
    cp -rs "$here/media" "$dir/media"
    rm -f "$dir/media/data.vqp" "$dir/media/data.zip"
    if [ "$failing" = 1 ]; then
        rm "$dir/media/levels/level_1.lua"
        # Whatever the level's own limit and star scores are.
        sed -E -e 's/LevelLimit = [0-9]+/LevelLimit = 1/' -e 's/stars = \{[^}]*\}/stars = { 100000, 200000, 300000 }/' \
            "$here/media/levels/level_1.lua" >"$dir/media/levels/level_1.lua"
    fi
}

# Runs one script in its sandbox: $1 folder, $2 size, $3 form, $4 script.
run_one() {
    local dir=$1 size=$2 form=$3 script=$4
    local w=${size%x*} h=${size#*x}
    local -a env=(XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/runtime" SDL_VIDEODRIVER=offscreen
                  ALSOFT_DRIVERS=null LP_NUM_THREADS=2 VQ_MSGBOX_ANSWER=cancel)
    if [ "$form" = window ]; then
        printf '%s\n%s\n' "$w" "$h" >"$dir/resolution.txt"
    fi
    (cd "$dir" && printf '%s\n' "$script" | env "${env[@]}" nice "$driver" --seed 1 --now 1700000000 \
        >driver.out 2>driver.err) || echo "driver failed in $dir (see driver.err)" >&2
}

pass() {
    local size=$1 form=$2
    if [ "$form" = full ] && [ "$size" != 1024x768 ]; then
        echo "$size full: the same picture as $size window (the headless desktop is 1024x768)"
        return 0
    fi
    local dest="$out/$size-$form"
    mkdir -p "$dest"
    for part in road fail; do
        make_sandbox "$dest/$part" "$([ $part = fail ] && echo 1 || echo 0)"
        [ "$form" = full ] || run_one "$dest/$part" "$size" "$form" "$(windowed_script)"
        run_one "$dest/$part" "$size" "$form" "$("${part}_script")"
    done
    for part in road fail; do
        for f in "$dest/$part"/*.png; do [ -e "$f" ] && mv "$f" "$dest/"; done
        mv "$dest/$part/driver.out" "$dest/$part.out" 2>/dev/null || true
        mv "$dest/$part/driver.err" "$dest/$part.err" 2>/dev/null || true
        rm -rf "${dest:?}/$part"
    done
    echo "$size $form: $(ls "$dest"/*.png 2>/dev/null | wc -l) frames in $dest"
}

for size in "${sizes[@]}"; do
    for form in $forms; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
        pass "$size" "$form" &
    done
done
wait
