#!/bin/sh
# readme_test.sh SOURCE_DIR
# The README's user path, run as written: every ```sh block between its marks "The user's
# path" and "The end of the user's path", in order, in one shell, in a fresh copy of the
# repository (the files git tracks, as they are now: no build tree, nothing left by other
# tests), with a home of its own and Debian's PATH, from the quick start's build to the
# uninstall. Every command must succeed; the fonts it makes are in ~/fonts, outside the copy,
# and the edits it shows are the edits made. As root, in a mount namespace of its own where
# one can be had, /usr/local is an overlay whose changes go to a scratch file system, so that
# `sudo cmake --install` changes nothing of this machine; after the README's uninstall
# /usr/local must hold just what it held before, and the package the path made must have been
# built without the tests.
# The path's quick start installs what is missing, as on a fresh machine. So that the
# packages of the whole suite (sh scripts/install-deps.sh --test) cannot hide one it lacks,
# every program and Python module the path runs must come from a package that the quick
# start installs (sh scripts/install-deps.sh --list, with what those depend on) or from
# Debian's required base.
# First, whatever else: no line of README.md or HACKING.md is wider than 80 columns.
# Exits 77 (skipped) when not root, or when the overlay cannot be mounted.
set -eu
# As a new user's shell on Debian has it.
debian_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

fail() {
  echo "FAIL: $*"
  exit 1
}

# --- Which package each program and module the path ran comes from.
# origins_allowed TRACE SCRIPT QUICK_START_PACKAGES: fails naming those of other packages.
origins_allowed() {
  PATH=$debian_path python3 - "$@" <<'EOF'
import os, re, shlex, shutil, subprocess, sys

trace, script, wanted = sys.argv[1], sys.argv[2], sys.argv[3].split()
path = os.environ["PATH"]

def owner(file):
    # Debian's file list names some files by their path before /usr was merged.
    for name in dict.fromkeys([file, os.path.realpath(file), re.sub("^/usr", "", file)]):
        out = subprocess.run(["dpkg-query", "-S", name], capture_output=True, text=True)
        for row in out.stdout.splitlines() if out.returncode == 0 else []:
            if not row.startswith("diversion by "):
                return row.split(":")[0].split(",")[0].strip()
    return None  # not a package's: this program's own files

used = {}  # package -> what of it the path ran
for line in open(trace, errors="replace"):
    if not line.startswith("+ "):
        continue
    try:
        words = shlex.split(line[2:])
    except ValueError:
        words = line[2:].split()
    while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
        words.pop(0)  # assignments before the command
    # sudo is the reader's own way to be root, not something the path installs.
    if not words or words[0] == "sudo":
        continue
    file = words[0] if "/" in words[0] else shutil.which(words[0], path=path)
    if file and os.path.isfile(file):
        package = owner(file)
        if package:
            used.setdefault(package, set()).add(os.path.basename(words[0]))
modules = set()
for line in open(script):
    for m in re.finditer(r"\bfrom\s+([A-Za-z_]\w*)[\w.]*\s+import\b|\bimport\s+([A-Za-z_]\w*)", line):
        modules.add(m.group(1) or m.group(2))
for module in sorted(modules):
    out = subprocess.run(["python3", "-c", "import importlib.util, sys; "
                          "spec = importlib.util.find_spec(sys.argv[1]); "
                          "print(spec.origin if spec else '')", module],
                         capture_output=True, text=True)
    origin = out.stdout.strip()
    if origin.startswith("/"):
        package = owner(origin)
        if package:
            used.setdefault(package, set()).add("python3 module " + module)

# The installed packages, what they provide and depend on.
fields = "${Package}\t${Status}\t${Priority}\t${Essential}\t${Provides}\t${Pre-Depends}, ${Depends}\n"
installed, provided, depends = set(), {}, {}
out = subprocess.run(["dpkg-query", "-W", "-f", fields], capture_output=True, text=True).stdout
base = set()
for row in out.splitlines():
    name, status, priority, essential, provides, needs = (row.split("\t") + [""] * 6)[:6]
    # Present also while another install runs its triggers (man-db's, for one).
    if status.split()[-1:] in ([], ["not-installed"], ["config-files"]):
        continue
    installed.add(name)
    if priority == "required" or essential == "yes":
        base.add(name)
    for p in provides.split(","):
        p = re.sub(r"[:\s(].*", "", p.strip())
        if p:
            provided.setdefault(p, set()).add(name)
    depends[name] = needs

def names(alternative):
    name = re.sub(r"[:\s(].*", "", alternative.strip())
    return ({name} & installed) | provided.get(name, set())

allowed, todo = set(), [n for p in wanted for n in names(p)] + sorted(base)
while todo:
    name = todo.pop()
    if name in allowed:
        continue
    allowed.add(name)
    for group in depends.get(name, "").split(","):
        for alternative in group.split("|"):
            todo.extend(names(alternative))

others = {p: what for p, what in used.items() if p not in allowed}
for package, what in sorted(others.items()):
    print(f"FAIL: the user path runs {', '.join(sorted(what))} of the package {package}, "
          "which the quick start does not install (scripts/install-deps.sh)")
sys.exit(1 if others else 0)
EOF
}

# --- Inside the mount namespace: the overlay, the run, the checks.
inside() {
  scratch=$1 source=$2
  mounted=""
  trap 'for m in $mounted; do umount "$m" 2>/dev/null || umount -l "$m"; done' EXIT
  mkdir "$scratch/layer"
  mount -t tmpfs -o size=64m tmpfs "$scratch/layer" || exit 77
  mounted="$scratch/layer"
  mkdir "$scratch/layer/upper" "$scratch/layer/work"
  mount -t overlay overlay \
    -o "lowerdir=/usr/local,upperdir=$scratch/layer/upper,workdir=$scratch/layer/work" \
    /usr/local || exit 77
  mounted="/usr/local $mounted"

  clone=$scratch/clone
  home=$scratch/home
  mkdir "$clone" "$home"
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # What a fresh clone holds: the files git tracks (their edits not yet committed
    # included, so that the test runs before a commit), and nothing else.
    (cd "$source" && git ls-files -z --cached | tar --null --ignore-failed-read -T - -cf -) |
      tar -C "$clone" -xf -
  else
    (cd "$source" && tar --exclude='./build*' -cf - .) | tar -C "$clone" -xf -
  fi
  clone_files=$(cd "$clone" && find . | sort)

  script=$scratch/user-path.sh
  {
    # Root without sudo installed (a fresh chroot): the README says to leave it out.
    echo 'if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null 2>&1; then sudo() { "$@"; }; fi'
    # What /usr/local holds is taken just before the block that installs, after the quick
    # start (whose packages may add to it, as python3 does).
    awk -v snapshot="(cd /usr/local && find . | sort) >'$scratch/before'" '
      /^<!-- The user.s path:/ { on = 1; next }
      /^<!-- The end of the user.s path/ { on = 0 }
      on && !block && /^```sh$/ { block = 1; text = "# README.md, line " NR + 1 "\n"; next }
      block && /^```$/ {
        block = 0
        if (!taken && text ~ /cmake --install/) { print snapshot; taken = 1 }
        printf "%s", text
        next
      }
      block { text = text $0 "\n" }
    ' "$source/README.md"
  } >"$script"
  grep -q 'cmake --install' "$script" || fail "no user path found in README.md between its marks"
  grep -q "^(cd /usr/local" "$script" || fail "no block of the user path installs (cmake --install)"

  status=0
  (cd "$clone" && env -i HOME="$home" PATH="$debian_path" TERM=dumb sh -e -x "$script") \
    >"$scratch/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/log"
    fail "the README's user path stopped with status $status (its commands and output above)"
  fi

  # The editing examples kept the indices: the batch loops drew the sheet of each edited font
  # again, PCX and PNG, and it is the sheet of the original font with just the edit made.
  [ -f "$home/fonts/font16-original.pcx" ] || fail "the user path made no sheets in ~/fonts"
  (cd "$home/fonts" && PATH=$debian_path python3 - <<'EOF') || fail "the edited fonts are not the edits (above)"
from PIL import Image

def cells(name):
    sheet = Image.open(name)
    assert sheet.mode == "P", name
    w, h = sheet.width // 16, sheet.height // 16
    pixels = sheet.load()
    return [[[pixels[w * (c % 16) + x, h * (c // 16) + y] for x in range(w)] for y in range(h)]
            for c in range(256)]

original = cells("font16-original.pcx")
copied = [original[66] if c == 65 else original[c] for c in range(256)]
underlined = [list(map(list, cell)) for cell in original]
underlined[65][-1] = [1] * len(underlined[65][-1])
ok = True
for name, expected in (("font16-BB.pcx", copied), ("font16-underlined.pcx", underlined),
                       ("png/font16-BB.png", copied), ("png/font16-underlined.png", underlined)):
    if cells(name) != expected:
        print(name + ": not the original font with its edit")
        ok = False
assert original[65] != original[66] and original[65][-1] != underlined[65][-1]
raise SystemExit(0 if ok else 1)
EOF

  # The copy of the repository got its build tree and the quick start's sample, nothing else.
  (cd "$clone" && find . | sort | grep -v -e '^\./build\(/\|$\)' -e '^\./samples/out\(/\|$\)') \
    >"$scratch/clone-after"
  made=$(printf '%s\n' "$clone_files" | diff - "$scratch/clone-after" || true)
  [ -z "$made" ] || fail "the user path changed the copy of the repository, not just build/:
$made"

  (cd /usr/local && find . | sort) >"$scratch/after"
  cmp -s "$scratch/before" "$scratch/after" || fail "/usr/local after the README's install and uninstall differs:
$(diff "$scratch/before" "$scratch/after" || true)"
  ls "$clone"/build/dedevuz_*.deb >/dev/null 2>&1 || fail "the user path made no package"
  [ ! -e "$clone/build/tests/dedevuz_tests" ] || fail "building and packaging built the test suite"

  origins_allowed "$scratch/log" "$script" "$(sh "$clone/scripts/install-deps.sh" --list)" ||
    fail "the user path needs more than the quick start installs (above)"
  echo "README.md: the user path runs as written, from building to uninstalling, on what the quick start installs"
}

if [ "${1:-}" = --inside ]; then
  inside "$2" "$3"
  exit 0
fi

source=$(cd "$1" && pwd)
for doc in README.md HACKING.md; do
  [ -f "$source/$doc" ] || continue
  wide=$(LC_ALL=C.UTF-8 grep -n '^.\{81,\}' "$source/$doc" || true)
  [ -z "$wide" ] || fail "$doc has lines wider than 80 columns:
$wide"
done

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the README's install (sudo cmake --install) is run on an overlay of /usr/local, which needs root"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-readme.XXXXXX")
cleanup() {
  if grep -q -F " $scratch/" /proc/self/mountinfo 2>/dev/null; then
    echo "WARNING: mounts left under $scratch: not deleting it"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
case $(cd "$scratch" && pwd -P) in
  /usr/local/*) fail "scratch directory $scratch is under /usr/local: set TMPDIR" ;;
esac
# In a mount namespace of its own the overlay vanishes with it, whatever happens. Where none
# can be had (inside a chroot, / is no mount point to make private), `inside` unmounts it.
namespace=""
if unshare --mount --propagation private true 2>/dev/null; then
  namespace="unshare --mount --propagation private --"
fi
status=0
$namespace sh "$0" --inside "$scratch" "$source" || status=$?
if [ "$status" -eq 77 ]; then
  echo "SKIP: /usr/local cannot be overlaid here"
fi
exit "$status"
