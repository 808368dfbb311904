#!/bin/sh
# Regenerates the glyph sheets in this folder with the image tools themselves: GIMP (batch
# mode, no display), ImageMagick, GraphicsMagick, Pillow and netpbm, as Debian packages them:
#   apt-get install gimp imagemagick graphicsmagick python3-pil netpbm
# The pictures are cut from samples/sample_sheet.pcx (a 128 x 32 strip: 16 x 16 cells of
# 8 x 2 pixels) and given 2, 4, 8, 16 or 256 colours; each tool then saves them in the forms it
# writes, and some edits are made as a user would. VERSIONS.txt records the tools' versions.
# ppmtopcx leaves the unused entries of the header's 16-colour palette as they happen to be in
# memory, so its files differ from run to run there; nothing reads those bytes.
# Then sheets that this program made from a font, coloured from data/act1.dat, go through
# the tools in RGB and back: the program (build/dedevuz, or $DEDEVUZ) must be built first.
# The mtpaint-*, grafx2-*, kolourpaint-* and imagemagick-display-* files are saved by hand (see
# README.md); this script leaves them as they are, and writes their versions as recorded.
# The test suite (tests/editor_sheets_test.cpp) knows each file's form and what it holds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-editor-sheets-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY
# Debian's Python, where python3-pil installs Pillow.
python=/usr/bin/python3
dedevuz=${DEDEVUZ:-$root/build/dedevuz}
[ -x "$dedevuz" ] || { echo "build the program first (or set DEDEVUZ): $dedevuz" >&2; exit 1; }

# --- The sources: indexed PNGs with exactly N palette entries, and Pillow's mode P PCX of
# each, which the tests take as the indices every tool was given. -------------------------
"$python" - "$root/samples/sample_sheet.pcx" "$scratch" "$here" <<'EOF'
import sys
from PIL import Image

sample, scratch, out = sys.argv[1:4]
# Rows 96 to 127 of the sample: the glyphs of codes 96 to 127 (index 0 background, 1 body,
# 3 shadow, 4 the box of code 127).
base = list(Image.open(sample).crop((0, 96, 128, 128)).getdata())
W, H = 128, 32


def palette(n):
    # Distinct colours in no order of brightness, so that a tool that sorts them shows it.
    return [c for i in range(n) for c in ((i * 73 + 40) % 256, (i * 151 + 90) % 256,
                                          (i * 37 + 200) % 256)]


def cell(x, y):
    return x // 8 + 16 * (y // 16)


recolour = {
    2: lambda x, y, v: 1 if v else 0,
    4: lambda x, y, v: {0: 0, 1: 1, 3: 3, 4: 2}[v],
    8: lambda x, y, v: 0 if v == 0 else 6 if v == 3 else 7 if v == 4 else 1 + cell(x, y) % 5,
    16: lambda x, y, v: (0 if v == 0 else 13 + y // 16 if v == 3 else 15 if v == 4
                         else 1 + cell(x, y) % 12),
    256: lambda x, y, v: (0 if v == 0 else 1 + (x * 7 + y * 13) % 255 if v == 1
                          else 255 - (x + 4 * y) % 64),
}
for n, f in recolour.items():
    image = Image.new('P', (W, H))
    image.putdata([f(i % W, i // W, v) for i, v in enumerate(base)])
    image.putpalette(palette(n))
    image.save(f'{scratch}/src{n}.png')
    image.save(f'{out}/pillow-p-{n}.pcx')
    strip = Image.new('RGB', (n, 1))  # the palette as a picture, for ppmtopcx -palette=
    strip.putdata([tuple(palette(n)[3 * i:3 * i + 3]) for i in range(n)])
    strip.save(f'{scratch}/palette{n}.ppm')
    image.convert('RGB').save(f'{scratch}/src{n}.ppm')

two = Image.open(f'{scratch}/src2.png')
two.putpalette([0, 0, 0, 255, 255, 255])
two.save(f'{scratch}/black-white.png')
two.putpalette([255, 255, 255, 0, 0, 0])
two.save(f'{scratch}/white-black.png')

# Pillow: a bilevel image (mode 1, 1 bit per pixel), and the 256-colour sheet turned into RGB
# and back, which builds a new palette.
bilevel = Image.new('1', (W, H))
bilevel.putdata([255 if v else 0 for v in two.getdata()])
bilevel.save(f'{out}/pillow-mode-1.pcx')
p256 = Image.open(f'{out}/pillow-p-256.pcx')
p256.convert('RGB').convert('P', palette=Image.ADAPTIVE, colors=256).save(
    f'{out}/pillow-rgb-and-back-256.pcx')
EOF

# --- This program's own sheets: the sample's strip (indices 0, 1, 3 and 4, as cut by Pillow)
# and the 256-colour source, each turned into a font and back into a sheet coloured from
# data/act1.dat, as a user gets a sheet to edit. -------------------------------------------
"$python" -c "import sys; from PIL import Image
Image.open(sys.argv[1]).crop((0, 96, 128, 128)).save(sys.argv[2])" \
  "$root/samples/sample_sheet.pcx" "$scratch/act1-4.pcx"
cp "$here/pillow-p-256.pcx" "$scratch/act1-256.pcx"
mkdir "$scratch/program"
cp "$dedevuz" "$scratch/program/dedevuz"
cp "$root/data/act1.dat" "$scratch/program/act1.dat"
for n in 4 256; do
  (cd "$scratch" && ./program/dedevuz "act1-$n.pcx" && rm "act1-$n.pcx" &&
    ./program/dedevuz "act1-$n.dc6" && grep -q '^making_pcx...ok' stdout.txt)
  cp "$scratch/act1-$n.pcx" "$here/dedevuz-act1-$n.pcx"
done

# --- GIMP: an indexed image saved as it is (2 colours: 1 bit; up to 16: 4 bits; more: 8
# bits), and the same image turned into RGB and back to Indexed with a generated palette. ----
cd "$scratch"
mkdir home
# Its profile and caches go to the scratch folder, not to the user's.
env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
  XDG_DATA_HOME="$scratch/home/.local/share" gimp -i -n -d -f \
  --batch-interpreter=plug-in-script-fu-eval -b "(begin
  (define (save image out)
    (file-pcx-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image)) out out))
  (define (load in) (car (gimp-file-load RUN-NONINTERACTIVE in in)))
  (define (as-is in out) (let ((image (load in))) (save image out) (gimp-image-delete image)))
  (define (rgb-and-back in out)
    (let ((image (load in)))
      (gimp-image-convert-rgb image)
      (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 256 FALSE TRUE \"\")
      (save image out)
      (gimp-image-delete image)))
  (define (rgb in out)
    (let ((image (load in))) (gimp-image-convert-rgb image) (save image out) (gimp-image-delete image)))
  (as-is \"src2.png\" \"$here/gimp-indexed-2.pcx\")
  (as-is \"src16.png\" \"$here/gimp-indexed-16.pcx\")
  (as-is \"src256.png\" \"$here/gimp-indexed-256.pcx\")
  (rgb-and-back \"src16.png\" \"$here/gimp-rgb-and-back-16.pcx\")
  (rgb-and-back \"src256.png\" \"$here/gimp-rgb-and-back-256.pcx\")
  (as-is \"$here/dedevuz-act1-4.pcx\" \"$here/gimp-act1-indexed-4.pcx\")
  (rgb \"$here/dedevuz-act1-4.pcx\" \"$here/gimp-act1-rgb-4.pcx\")
  (rgb \"$here/dedevuz-act1-256.pcx\" \"$here/gimp-act1-rgb-256.pcx\")
  (rgb-and-back \"$here/dedevuz-act1-4.pcx\" \"$here/gimp-act1-rgb-and-back-4.pcx\")
  (rgb-and-back \"$here/dedevuz-act1-256.pcx\" \"$here/gimp-act1-rgb-and-back-256.pcx\"))" -b '(gimp-quit 0)' \
  > gimp.log 2>&1 || { cat gimp.log; exit 1; }
cd "$here"

# --- ImageMagick: the sheet stored without run-length coding; two-colour black and white
# pictures, which it writes with 1 bit per pixel; the palette rebuilt by -colors; a pixel
# drawn (which makes it RGBA, 8 bits in 4 planes), and the drawn sheet made a palette one
# again. -------------------------------------------------------------------------------------
s=$scratch
convert pillow-p-256.pcx -compress none imagemagick-uncompressed-256.pcx
convert "$s/white-black.png" imagemagick-white-black.pcx
convert "$s/black-white.png" imagemagick-black-white.pcx
convert "$s/white-black.png" -compress none imagemagick-uncompressed-white-black.pcx
convert pillow-p-256.pcx -colors 256 imagemagick-colors-256.pcx
convert pillow-p-256.pcx -fill '#ff0000' -draw 'point 3,3' imagemagick-drawn-256.pcx
convert pillow-p-256.pcx -fill '#ff0000' -draw 'point 3,3' -type Palette imagemagick-drawn-palette-256.pcx

# --- GraphicsMagick: the same, where it writes other forms: stored 8 bits, stored 1 bit,
# and 24-bit colour (3 planes) after drawing. --------------------------------------------
gm convert pillow-p-256.pcx -compress none graphicsmagick-uncompressed-256.pcx
gm convert "$s/black-white.png" graphicsmagick-black-white.pcx
gm convert "$s/white-black.png" graphicsmagick-white-black.pcx
gm convert pillow-p-256.pcx -fill '#ff0000' -draw 'point 3,3' graphicsmagick-drawn-256.pcx
gm convert pillow-p-256.pcx -fill '#ff0000' -draw 'point 3,3' -type Palette graphicsmagick-drawn-palette-256.pcx

# --- netpbm: ppmtopcx keeps the indices of a -palette= file; with up to 16 colours it writes
# 1 bit in 1 to 4 planes (or, -packed, 1, 2 or 4 bits in one plane); without -palette it
# makes its own palette. ------------------------------------------------------------------
for n in 4 8 16 256; do
  ppmtopcx -palette="$s/palette$n.ppm" "$s/src$n.ppm" > netpbm-palette-$n.pcx 2>/dev/null
done
ppmtopcx -packed -palette="$s/palette4.ppm" "$s/src4.ppm" > netpbm-packed-4.pcx 2>/dev/null
ppmtopcx -packed -palette="$s/palette16.ppm" "$s/src16.ppm" > netpbm-packed-16.pcx 2>/dev/null
ppmtopcx "$s/src8.ppm" > netpbm-own-palette-8.pcx 2>/dev/null

# --- The program's sheets through the other tools: in RGB (24-bit, or 32-bit where ImageMagick
# draws), drawn on in a colour of act1.dat (white, index 1) and in one it lacks (#102030), and
# numbered anew. ------------------------------------------------------------------------------
convert dedevuz-act1-4.pcx -type TrueColor imagemagick-act1-truecolor-4.pcx
convert dedevuz-act1-4.pcx -colors 256 imagemagick-act1-colors-4.pcx
convert dedevuz-act1-4.pcx -fill '#ffffff' -draw 'point 3,3' imagemagick-act1-drawn-4.pcx
convert dedevuz-act1-4.pcx -fill '#102030' -draw 'point 3,3' imagemagick-act1-drawn-off-palette-4.pcx
gm convert dedevuz-act1-4.pcx -fill '#ffffff' -draw 'point 3,3' graphicsmagick-act1-drawn-4.pcx
pcxtoppm dedevuz-act1-4.pcx 2>/dev/null | ppmtopcx -24bit > netpbm-act1-24bit-4.pcx 2>/dev/null
pcxtoppm dedevuz-act1-256.pcx 2>/dev/null | ppmtopcx -24bit > netpbm-act1-24bit-256.pcx 2>/dev/null
pcxtoppm dedevuz-act1-4.pcx 2>/dev/null | ppmtopcx > netpbm-act1-own-palette-4.pcx 2>/dev/null
"$python" -c "from PIL import Image
Image.open('dedevuz-act1-4.pcx').convert('RGB').save('pillow-act1-rgb-4.pcx')"
# Random 16-colour sheets, as ppmtopcx -palette= saves them (1 bit in 4 planes), until one
# holds 0x0C 769 bytes before the end of its file, where an 8-bit picture would mark its
# 256-colour palette (about one sheet in 160 does). In this form the data runs to the end of
# the file, so those bytes are pixels; pcxtoppm must give the sheet back exactly.
marker_place=$("$python" - "$s" "$here/netpbm-palette-16-marker-place.pcx" <<'PY'
import io
import random
import subprocess
import sys
from PIL import Image

scratch, out = sys.argv[1:3]
for seed in range(10000):
    rng = random.Random(seed)
    image = Image.new('P', (128, 32))
    image.putdata([0 if rng.random() < 0.6 else rng.randrange(1, 16) for _ in range(128 * 32)])
    image.putpalette(Image.open(f'{scratch}/src16.png').getpalette()[:48])
    image.convert('RGB').save(f'{scratch}/random16.ppm')
    pcx = subprocess.run(['ppmtopcx', f'-palette={scratch}/palette16.ppm',
                          f'{scratch}/random16.ppm'], capture_output=True, check=True).stdout
    if pcx[len(pcx) - 769] == 0x0C:
        break
else:
    sys.exit('no sheet held 0x0C where a palette marker would be')
back = subprocess.run(['pcxtoppm'], input=pcx, capture_output=True, check=True).stdout
if Image.open(io.BytesIO(back)).convert('RGB').tobytes() != image.convert('RGB').tobytes():
    sys.exit('pcxtoppm does not give the sheet back')
with open(out, 'wb') as f:
    f.write(pcx)
print(f'random sheet {seed + 1} (Python random seeds 0 and up)')
PY
)

{
  echo "Written by these tools (Debian 12 packages):"
  echo "  GIMP: $(gimp --version)"
  echo "  ImageMagick: $(convert -version | sed -n 's/^Version: //p')"
  echo "  GraphicsMagick: $(gm -version | sed -n 1p)"
  echo "  Pillow: $("$python" -c 'import PIL; print(PIL.__version__)')"
  echo "  netpbm: $(dpkg-query -W -f '${Version}' netpbm)"
  echo "  dedevuz-act1-*.pcx: this program, coloured from data/act1.dat"
  echo "Saved by hand (not by make-editor-sheets.sh):"
  echo "  mtPaint: 3.40-3.1+b2"
  echo "  GrafX2: 2.8+ds-3+b1"
  echo "  KolourPaint: 22.12.3 (4:22.12.3-1), with kimageformat-plugins 5.103.0-2"
  echo "  ImageMagick display: 6.9.11-60 Q16 (imagemagick-6.q16 8:6.9.11.60+dfsg-1.6+deb12u16)"
  echo "  driven under Xvfb 2:21.1.7-3+deb12u13 by xdotool 1:3.20160805.1-5"
  echo "netpbm-palette-16-marker-place.pcx: $marker_place"
} > VERSIONS.txt
cat VERSIONS.txt
