#!/usr/bin/env bash
# Plants one-line faults in a scratch copy of the tree, one at a time, and
# checks that the fast tests (everything but the long soak runs) fail on each.
#
#   scripts/mutate.sh [WORD...]    only the faults whose list, file or rule contains a WORD
#   scripts/mutate.sh --windows [WORD...]
#                                  the same against the Windows build, its tests
#                                  run under Wine (as scripts/cross.sh windows)
#   scripts/mutate.sh --web [WORD...]
#                                  the same against the web build, its tests run
#                                  under Node; a fault they miss is then looked
#                                  for in the page: built from the faulty tree
#                                  (scripts/package-web.sh), unpacked afresh and
#                                  played in headless Chromium beside the Linux
#                                  game's title (tests/web/check_page.py), as
#                                  scripts/cross.sh web does
#
# A fault in another system's half (a file under a linux/, windows/ or web/
# folder) is left out: that build does not compile it.
#
# The faults are listed in tests/mutations/*.txt, in blocks separated by blank
# lines ('#' lines are comments):
#
#   file: app/rules.cpp
#   find: exact text, found exactly once in the file
#   into: the text that replaces it
#   rule: the rule that the fault breaks
#   check: (optional) a command, run in the faulty tree instead of the fast
#          tests, that must fail: for what the tests do not build, such as
#          the packages
#
# Prints each fault as caught or MISSED (or BROKEN, when the text is not found
# exactly once or the faulty tree does not build) and a total; the exit status
# is 0 only when every fault was caught.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
system=linux
case "${1:-}" in
--windows | --web)
    system="${1#--}"
    shift
    ;;
esac
words=("$@")
jobs="$(nproc)"

scratch="$root/build/mutate"
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$system" != linux ]; then
    # Built as scripts/cross.sh builds that system (scripts/lib/targets.sh).
    . scripts/lib/targets.sh
    target_setup "$system"
    scripts/install-deps.sh "$target_deps"
    target_libraries
    scratch="$root/build/mutate-$system"
    configure=("${target_cmake[@]}" -DCMAKE_BUILD_TYPE=Release)
else
    scripts/install-deps.sh test
fi
src="$scratch/src"
bld="$scratch/build"
log="$scratch/log"
mkdir -p "$src" "$log"

# The scratch copy holds the tracked files as they stand in the work tree, so
# uncommitted test changes count; unchanged files keep their times, which keeps
# the rebuilds incremental. A changed file gets a fresh time, so that it is
# rebuilt even when it is older than the build (a run cut short mid-fault).
while IFS= read -r -d '' f; do
    if ! cmp -s "$f" "$src/$f"; then
        mkdir -p "$src/$(dirname "$f")"
        cp "$f" "$src/$f"
    fi
done < <(git ls-files -z --cached --others --exclude-standard)
# A file the tree no longer holds (moved or removed since the copy was made)
# goes from the copy too, or the build would still take it.
while IFS= read -r -d '' f; do
    [ -e "$f" ] || rm "$src/$f"
done < <(cd "$src" && find . -type f -printf '%P\0')

(cd "$src" && cmake -S . -B "$bld" "${configure[@]}" >/dev/null)
started=$SECONDS
echo "Building the unchanged tree ($system)..."
if ! cmake --build "$bld" -j"$jobs" >"$log/base-build.txt" 2>&1; then
    echo "The unchanged tree does not build: $log/base-build.txt" >&2
    exit 2
fi
fast_tests() {
    ctest --test-dir "$bld" -j"$jobs" -LE long --stop-on-failure "$@"
}
if ! fast_tests >"$log/base-tests.txt" 2>&1; then
    echo "The fast tests fail on the unchanged tree: $log/base-tests.txt" >&2
    exit 2
fi

# The page from the scratch tree, in a build folder of its own that each fault
# rebuilds incrementally, checked in headless Chromium: 1 when a check fails,
# 2 when the page cannot be built or unpacked.
page_checks() {
    local page="$scratch/page" zip
    (cd "$src" && export GIT_CEILING_DIRECTORIES="$scratch" &&
        scripts/package-web.sh "$scratch/package") || return 2
    zip=$(echo "$scratch"/package/quarnex-*-web.zip)
    rm -rf "$page" && mkdir -p "$page" && unzip -q "$zip" -d "$page" || return 2
    python3 "$src/tests/web/check_page.py" "$page"/quarnex-*/ --linux "$linux_game" || return 1
}
if [ "$system" = web ]; then
    # The Linux game whose title the page's must match: the test command's own
    # build, built here when this runs alone, as scripts/cross.sh web does.
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
    cmake --build build/test -j"$jobs" --target quarnex >"$log/linux-game.txt" 2>&1
    linux_game="$root/build/test/quarnex"
    if ! page_checks >"$log/base-page.txt" 2>&1; then
        echo "The page's checks fail on the unchanged tree: $log/base-page.txt" >&2
        exit 2
    fi
fi

# Prints the faults as NUL-separated records: list, file, find, into, rule,
# check; only those in files this system's build compiles.
read_faults() {
    local f line file find into rule check
    emit() {
        case "/$file" in
        */linux/* | */windows/* | */web/*)
            [[ "/$file" == */"$system"/* ]] || return 0
            ;;
        esac
        printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$f" "$file" "$find" "$into" "$rule" "$check"
    }
    for f in tests/mutations/*.txt; do
        file="" find="" into="" rule="" check=""
        while IFS= read -r line || [ -n "$line" ]; do
            case "$line" in
            "#"*) ;;
            "file: "*) file="${line#file: }" ;;
            "find: "*) find="${line#find: }" ;;
            "into: "*) into="${line#into: }" ;;
            "rule: "*) rule="${line#rule: }" ;;
            "check: "*) check="${line#check: }" ;;
            "")
                if [ -n "$file" ]; then emit; fi
                file="" find="" into="" rule="" check=""
                ;;
            *)
                echo "$f: a line of no known kind: $line" >&2
                exit 2
                ;;
            esac
        done <"$f"
        if [ -n "$file" ]; then emit; fi
    done
}

# Replaces the one occurrence of FIND in the file; fails unless there is exactly one.
plant() {
    FIND="$2" INTO="$3" perl -0777 -i -pe '
        my $n = () = /\Q$ENV{FIND}\E/g;
        die "found $n times\n" unless $n == 1;
        s/\Q$ENV{FIND}\E/$ENV{INTO}/;
    ' "$1"
}

caught=0 missed=0 broken=0 n=0
missed_list=()
while IFS= read -r -d '' list && IFS= read -r -d '' file && IFS= read -r -d '' find &&
    IFS= read -r -d '' into && IFS= read -r -d '' rule && IFS= read -r -d '' check; do
    if [ "${#words[@]}" -gt 0 ]; then
        wanted=false
        for w in "${words[@]}"; do
            [[ "$list $file $rule" == *"$w"* ]] && wanted=true
        done
        $wanted || continue
    fi
    n=$((n + 1))
    target="$src/$file"
    backup="$scratch/original"
    label="$file: $rule"
    if [ ! -f "$target" ]; then
        echo "BROKEN  $label (no such file)"
        broken=$((broken + 1))
        continue
    fi
    cp -p "$target" "$backup"
    if ! reason=$(plant "$target" "$find" "$into" 2>&1); then
        echo "BROKEN  $label ('$find' $reason)"
        broken=$((broken + 1))
    elif ! cmake --build "$bld" -j"$jobs" >"$log/build-$n.txt" 2>&1; then
        echo "BROKEN  $label (does not build: $log/build-$n.txt)"
        broken=$((broken + 1))
    # The scratch copy lies inside the work tree's build/: not a git tree of its own.
    elif [ -n "$check" ] && (cd "$src" && export GIT_CEILING_DIRECTORIES="$scratch" && eval "$check") \
        >"$log/tests-$n.txt" 2>&1; then
        echo "MISSED  $label (by $check)"
        missed=$((missed + 1))
        missed_list+=("$label")
    elif [ -n "$check" ]; then
        echo "caught  $label (by $check)"
        caught=$((caught + 1))
    elif ! fast_tests >"$log/tests-$n.txt" 2>&1; then
        # Name a test that failed, not one that the stop cut short.
        failed=$(grep -E '[0-9]+ - [^ ]+ \(' "$log/tests-$n.txt" |
            grep -vE '\((Not Run|Interrupted)\)' | grep -m1 -oE '[0-9]+ - [^ ]+' || true)
        echo "caught  $label${failed:+ (by ${failed#* - })}"
        caught=$((caught + 1))
    elif [ "$system" != web ]; then
        echo "MISSED  $label"
        missed=$((missed + 1))
        missed_list+=("$label")
    else
        page_checks >"$log/page-$n.txt" 2>&1 && page=0 || page=$?
        if [ "$page" -eq 0 ]; then
            echo "MISSED  $label (the tests under Node and the page's checks)"
            missed=$((missed + 1))
            missed_list+=("$label")
        elif [ "$page" -eq 1 ]; then
            failed=$(grep -m1 '^FAIL: ' "$log/page-$n.txt" | cut -c7-100 || true)
            echo "caught  $label (by the page: $failed)"
            caught=$((caught + 1))
        else
            echo "BROKEN  $label (the page does not build: $log/page-$n.txt)"
            broken=$((broken + 1))
        fi
    fi
    # Restore with a fresh time stamp so that the next build recompiles it.
    cp "$backup" "$target"
    touch "$target"
done < <(read_faults)

echo
echo "$n faults ($system): $caught caught, $missed missed, $broken broken ($((SECONDS - started)) s)"
for m in "${missed_list[@]}"; do echo "  missed: $m"; done
[ "$missed" -eq 0 ] && [ "$broken" -eq 0 ] && [ "$n" -gt 0 ]
