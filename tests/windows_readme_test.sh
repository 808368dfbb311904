#!/bin/sh
# windows_readme_test.sh SOURCE_DIR WINDOWS_BUILD_DIR
# The README.txt of the Windows zip, as its reader gets it: the zip is built
# (scripts/build-windows.sh, in WINDOWS_BUILD_DIR) and its README.txt must be plain text for
# Notepad: CR LF line ends only, ASCII or UTF-8 with a byte order mark, at most 120 lines of
# at most 80 columns, none of the notes for the developers left in. Then, under Wine, in a
# copy of the unpacked folder as C:\dedevuz and a folder of fonts C:\fonts holding the
# sample font as font16.dc6:
#   - a drop on the program (dedevuz.exe started elsewhere with the font's full path) writes
#     the sheet beside the font, as the text says;
#   - every cmd command of the text ("    > COMMAND") runs, in order, in one cmd session in
#     C:\fonts (a batch file, where %f is written %%f), each ending with status 0 and
#     printing just the lines the text shows under it. Wine has no PowerShell: each
#     PowerShell command ("    PS> COMMAND") must be one of the table below, and the cmd
#     command that does the same runs in its place;
#   - the wildcard run that shows the messages when a font fails converts a broken font and
#     a good one in one run, and shows the messages of both, each after its name.
# Exits 77 (skipped) where the Windows compilers or Wine are missing and cannot be installed
# (not root).
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
build=$(cd "$2" && pwd)

fail() {
  echo "FAIL: $*"
  exit 1
}
die() { fail "$@"; }

if [ "$(id -u)" -ne 0 ] && ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "SKIP: no MinGW-w64 compilers, and not root to install them (sh scripts/install-deps.sh --test)"
  exit 77
fi

DEDEVUZ_WINDOWS_BUILD=$build sh "$source/scripts/build-windows.sh" >"$build/build-windows.log" 2>&1 || {
  tail -n 30 "$build/build-windows.log"
  fail "scripts/build-windows.sh failed (all of it in $build/build-windows.log)"
}
zip=$(tail -n 1 "$build/build-windows.log")
[ -f "$zip" ] || fail "scripts/build-windows.sh named no zip: $zip"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-windows-readme.XXXXXX")
wineserver=""
trap '[ -z "$wineserver" ] || { "$wineserver" -k 2>/dev/null; "$wineserver" -w; }; rm -rf "$scratch"' EXIT
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
set -- "$scratch"/unpacked/dedevuz-*-win64
[ -d "$1" ] || fail "the zip holds no folder dedevuz-VERSION-win64"
folder=$1
readme=$folder/README.txt
[ -f "$readme" ] || fail "the zip has no README.txt"

# --- The text, as Notepad reads it.
python3 - "$readme" <<'EOF' || fail "README.txt is not plain text for Notepad (above)"
import sys

data = open(sys.argv[1], "rb").read()
problems = []
if data.startswith(b"\xef\xbb\xbf"):
    body = data[3:]
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError as e:
        problems.append(f"not UTF-8 after its byte order mark: {e}")
        text = body.decode("utf-8", "replace")
else:
    text = data.decode("ascii", "replace")
    if any(b > 0x7F for b in data):
        problems.append("bytes beyond ASCII without a UTF-8 byte order mark")
if not text.endswith("\r\n"):
    problems.append("the last line has no CR LF")
lines = text.split("\r\n")[:-1]
for number, line in enumerate(lines, 1):
    if "\r" in line or "\n" in line:
        problems.append(f"line {number}: a line end that is not CR LF")
    if len(line) > 80:
        problems.append(f"line {number}: {len(line)} columns")
    if line.startswith("#"):
        problems.append(f"line {number}: a note for the developers left in: {line}")
if len(lines) > 120:
    problems.append(f"{len(lines)} lines (at most 120)")
for p in problems:
    print("README.txt: " + p)
sys.exit(1 if problems else 0)
EOF

# --- Under Wine: the prefix that build-windows.sh made.
. "$source/scripts/wine-setup.sh"
find_wine
wine_environment
[ -f "$WINEPREFIX/system.reg" ] || fail "no Wine prefix in $WINEPREFIX (scripts/build-windows.sh makes it)"
"$wineserver" -k 2>/dev/null && "$wineserver" -w
"$wineserver" -p
drive=$WINEPREFIX/drive_c
rm -rf "$drive/dedevuz" "$drive/fonts" "$drive/drop"
cp -R "$folder" "$drive/dedevuz"
mkdir "$drive/fonts" "$drive/drop"
cp "$folder/sample.dc6" "$drive/fonts/font16.dc6"

# A drop: Explorer starts the program with the font's full path, in a folder of its own.
(cd "$drive/drop" && "$wine" 'C:\dedevuz\dedevuz.exe' 'C:\fonts\font16.dc6') ||
  fail "dedevuz.exe C:\\fonts\\font16.dc6, as a drop starts it, failed: $(cat "$drive/drop/stdout.txt" "$drive/drop/stderr.txt" 2>/dev/null)"
[ -s "$drive/fonts/font16.pcx" ] || fail "a drop of font16.dc6 wrote no font16.pcx beside it"
rm -f "$drive/fonts/font16.pcx"

# The commands, what the text shows under each, and the batch file that runs them.
python3 - "$readme" "$drive/fonts/readme.bat" "$scratch/expected" <<'EOF' ||
import re, sys

readme, batch, expected = sys.argv[1:]
# What Wine cannot run, and the cmd command run in its place.
powershell = {
    '$env:Path = "C:\\dedevuz;$env:Path"': "set PATH=C:\\dedevuz;%PATH%",
    "dedevuz font16.dc6": "dedevuz font16.dc6",
    "Get-Content stdout.txt": "type stdout.txt",
}
commands = []  # (the line in the text, the cmd command, the lines shown under it)
unknown = []
for line in open(readme, newline="").read().split("\r\n"):
    m = re.match(r"^    (PS>|>) (.*)$", line)
    if m:
        command = m.group(2)
        if m.group(1) == "PS>":
            if command not in powershell:
                unknown.append(command)
                continue
            command = powershell[command]
        commands.append([line.strip(), command, []])
    elif commands and line.startswith("    ") and commands[-1] is not None:
        commands[-1][2].append(line[4:])
    elif commands and commands[-1] is not None:
        commands.append(None)  # the end of what the last command shows
commands = [c for c in commands if c is not None]
for command in unknown:
    print("README.txt: a PowerShell command the test does not know: " + command)
if unknown or not commands:
    sys.exit(1)
with open(batch, "w", newline="\r\n") as out:
    out.write("@echo off\ncd /d C:\\fonts\n")
    for number, (shown, command, _) in enumerate(commands):
        # In a batch file a for variable is written %%f.
        command = re.sub(r"%([A-Za-z])(?![A-Za-z%])", r"%%\1", command)
        out.write(f"echo ##{number}##\n{command}\necho ##status %errorlevel%##\n")
with open(expected, "w") as out:
    for shown, _, lines in commands:
        out.write(shown + "\n" + "".join(line + "\n" for line in lines) + "\0")
EOF
  fail "README.txt: its commands could not be read (above)"

(cd "$drive/fonts" && "$wine" cmd /c 'C:\fonts\readme.bat') >"$scratch/printed" 2>&1 ||
  fail "cmd ended with a failure: $(tr -d '\r' <"$scratch/printed")"
python3 - "$scratch/expected" "$scratch/printed" <<'EOF' || fail "README.txt's commands do not do what it shows (above)"
import re, sys

expected = [e for e in open(sys.argv[1]).read().split("\0") if e]
printed = open(sys.argv[2], errors="replace").read().replace("\r", "")
parts = re.split(r"^##(\d+)##\n", printed, flags=re.M)
ran = {int(parts[i]): parts[i + 1] for i in range(1, len(parts) - 1, 2)}
ok = True
for number, block in enumerate(expected):
    shown, *lines = block.rstrip("\n").split("\n")
    if number not in ran:
        print(f"{shown}: never ran")
        ok = False
        continue
    m = re.search(r"^##status (-?\d+)##\n?\Z", ran[number], flags=re.M)
    output = ran[number][: m.start()] if m else ran[number]
    got = [line.rstrip() for line in output.split("\n") if line.strip()]
    if not m or m.group(1) != "0":
        print(f"{shown}: status {m.group(1) if m else 'unknown'}")
        ok = False
    if got != [line.rstrip() for line in lines]:
        print(f"{shown}: printed {got}, the text shows {lines}")
        ok = False
sys.exit(0 if ok else 1)
EOF
[ -s "$drive/fonts/font16.pcx" ] && [ -s "$drive/fonts/font16.dc6" ] ||
  fail "the commands left no font16.pcx and font16.dc6 in C:\\fonts"

# The wildcard run that shows what fails, with a broken font beside the good one: both
# converted in one run, the good one's sheet written, the messages of each after its name.
wildcard=$(tr -d '\r' <"$readme" | sed -n 's/^    > \(dedevuz \*\.dc6 .*stdout\.txt.*\)$/\1/p')
[ -n "$wildcard" ] || fail "README.txt has no wildcard run that shows the messages when a font fails"
printf 'not a font' >"$drive/fonts/broken.dc6"
rm -f "$drive/fonts/font16.pcx"
printf '@echo off\r\ncd /d C:\\fonts\r\nset PATH=C:\\dedevuz;%%PATH%%\r\n%s\r\n' "$wildcard" \
  >"$drive/fonts/wildcard.bat"
shown=$(cd "$drive/fonts" && "$wine" cmd /c 'C:\fonts\wildcard.bat' 2>&1 | tr -d '\r')
expected="broken.dc6:
broken.dc6 is not a good .dc6 Font (a file of 10 bytes; a font's header and frame table take 1048)
font16.dc6:
making_pcx...ok : each character is 8 * 16 pixels"
[ "$shown" = "$expected" ] || fail "$wildcard over a broken font and a good one showed: $shown"
[ -s "$drive/fonts/font16.pcx" ] || fail "$wildcard wrote no font16.pcx beside the good font"
echo "README.txt: plain text for Notepad, and its $(grep -c '^    \(PS\)\{0,1\}> ' "$readme") commands do what it shows under Wine"
