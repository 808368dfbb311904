#!/bin/sh
# readme_test.sh SOURCE_DIR
# The README's user path, run as written: every ```sh block between its marks "The user's
# path" and "The end of the user's path", in order, in one shell, in a copy of the source
# tree's files, from the quick start's build to the uninstall. Every command must succeed.
# As root, in a mount namespace of its own where one can be had, /usr/local is an overlay
# whose changes go to a scratch file system, so that `sudo cmake --install build` changes
# nothing of this machine; after the README's uninstall /usr/local must hold just what it held
# before, and the package the path made must have been built without the tests.
# First, whatever else: no line of a table in the README is wider than 80 columns.
# Exits 77 (skipped) when not root, when the overlay cannot be mounted, or when a package the
# path uses is missing (sh scripts/install-deps.sh --test installs them all).
set -eu
# As a new user's shell on Debian has it.
debian_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

fail() {
  echo "FAIL: $*"
  exit 1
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
  before=$(cd /usr/local && find . | sort)

  clone=$scratch/clone
  mkdir "$clone" "$scratch/home"
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # The files of the tree as they are now: edits not yet committed, and new files not
    # ignored, included.
    (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf -) |
      tar -C "$clone" -xf -
  else
    (cd "$source" && tar --exclude='./build*' -cf - .) | tar -C "$clone" -xf -
  fi

  script=$scratch/user-path.sh
  {
    # Root without sudo installed (a fresh chroot): the README says to leave it out.
    echo 'if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null 2>&1; then sudo() { "$@"; }; fi'
    awk '
      /^<!-- The user.s path:/ { on = 1; next }
      /^<!-- The end of the user.s path/ { on = 0 }
      on && !block && /^```sh$/ { block = 1; print "# README.md, line " NR + 1; next }
      block && /^```$/ { block = 0; next }
      block { print }
    ' "$source/README.md"
  } >"$script"
  grep -q 'cmake --install' "$script" || fail "no user path found in README.md between its marks"

  status=0
  (cd "$clone" && env HOME="$scratch/home" PATH="$debian_path" sh -e -x "$script") \
    >"$scratch/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/log"
    fail "the README's user path stopped with status $status (its commands and output above)"
  fi

  # The editing examples kept the indices: the batch loop drew the sheet of each edited font
  # again, and it is the sheet of the original font with just the edit made.
  (cd "$clone/myfonts" && PATH=$debian_path python3 - <<'EOF') || fail "the edited fonts are not the edits (above)"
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
for name, expected in (("font16-BB.pcx", copied), ("font16-underlined.pcx", underlined)):
    if cells(name) != expected:
        print(name + ": not the original font with its edit")
        ok = False
assert original[65] != original[66] and original[65][-1] != underlined[65][-1]
raise SystemExit(0 if ok else 1)
EOF

  after=$(cd /usr/local && find . | sort)
  [ "$before" = "$after" ] || fail "/usr/local after the README's install and uninstall differs:
$(printf '%s\n' "$before" >"$scratch/before"; printf '%s\n' "$after" | diff "$scratch/before" - || true)"
  ls "$clone"/build/dedevuz_*.deb >/dev/null 2>&1 || fail "the user path made no package"
  [ ! -e "$clone/build/tests/dedevuz_tests" ] || fail "building and packaging built the test suite"
  echo "README.md: the user path runs as written, from building to uninstalling"
}

if [ "${1:-}" = --inside ]; then
  inside "$2" "$3"
  exit 0
fi

source=$(cd "$1" && pwd)
python3 - "$source/README.md" <<'EOF' || exit 1
import sys
for number, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    line = line.rstrip("\n")
    if line.startswith("|") and len(line) > 80:
        print(f"FAIL: README.md line {number}: a table line {len(line)} columns wide")
        sys.exit(1)
EOF

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the README's install (sudo cmake --install build) is run on an overlay of /usr/local, which needs root"
  exit 77
fi
missing=$(sh "$source/scripts/install-deps.sh" --check) || {
  echo "SKIP: $missing (sh scripts/install-deps.sh installs them)"
  exit 77
}
PATH=$debian_path python3 -c 'import PIL' 2>/dev/null || {
  echo "SKIP: no python3-pil (sh scripts/install-deps.sh --test installs it)"
  exit 77
}
for tool in pcxtoppm ppmtopcx pamcut pnmpaste; do
  PATH=$debian_path command -v "$tool" >/dev/null || {
    echo "SKIP: no $tool (netpbm; sh scripts/install-deps.sh --test installs it)"
    exit 77
  }
done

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
