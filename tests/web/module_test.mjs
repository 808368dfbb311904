// The converter's WebAssembly module under node against the command-line program: every file
// of the DC6 and PCX case tables (fuzz/corpus/dc6, fuzz/corpus/pcx), the editor sheets (PCX
// and PNG) and the sample, run both ways, must give the same status, messages, output name and
// bytes; so must the options the module's conversion acts on (dedevuz_options), each against
// the command line's word for it.
//
//   node tests/web/module_test.mjs SITE PROGRAM SOURCE_DIR
//
// SITE is the built site (build-web/site), PROGRAM the command-line program with act1.dat
// beside it.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { loadSiteConverter } from "./site_module.mjs";

const PNG = 1; // converter.js's options, and the command line's words for them
const BY_COLOUR = 2;
const optionWords = (options) => [...(options & PNG ? ["--png"] : []), ...(options & BY_COLOUR ? ["--by-colour"] : [])];

const [site, program, top] = process.argv.slice(2).map((p) => path.resolve(p));
if (!site || !program || !top) {
  console.error("usage: node tests/web/module_test.mjs SITE PROGRAM SOURCE_DIR");
  process.exit(2);
}

// The whole test is bounded: a run that hangs ends it.
const deadline = setTimeout(() => {
  console.error("module test: still running after 300 s; stopped");
  process.exit(1);
}, 300_000);
deadline.unref();

// The cases: [name the file is given, its bytes].
function tableFiles(directory, extension) {
  return fs.readdirSync(directory).sort().map((f) => [f + extension, fs.readFileSync(path.join(directory, f))]);
}
const sample = fs.readFileSync(path.join(top, "samples/sample.dc6"));
const fontCases = [
  ["sample.dc6", sample],
  // The output name's rules: the case of the extension, ".dc6" inside a name, UTF-8.
  ["FONT.DC6", sample],
  ["Mixed.Dc6", sample],
  ["a.dc6.bak", sample],
  ["fonté.dc6", sample],
  ...tableFiles(path.join(top, "fuzz/corpus/dc6"), ".dc6"),
];
const editorSheets = (directory, extension) => fs.readdirSync(path.join(top, directory))
  .filter((f) => f.endsWith(extension)).sort()
  .map((f) => [f, fs.readFileSync(path.join(top, directory, f))]);
const sheetCases = [
  ["sample_sheet.pcx", fs.readFileSync(path.join(top, "samples/sample_sheet.pcx"))],
  ["SHEET.PCX", fs.readFileSync(path.join(top, "samples/sample_sheet.pcx"))],
  ...tableFiles(path.join(top, "fuzz/corpus/pcx"), ".pcx"),
  ...editorSheets("tests/editor_sheets", ".pcx"),
  ...editorSheets("tests/editor_sheets/png", ".png"),
];

const palette = { name: "act1.dat", bytes: fs.readFileSync(path.join(site, "act1.dat")) };
let converter;
let scratch;

before(async () => {
  converter = await loadSiteConverter(site);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "dedevuz-web-"));
  assert.deepEqual(fs.readFileSync(path.join(path.dirname(program), "act1.dat")), palette.bytes,
                   "the program's act1.dat is the site's");
});
after(() => {
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// One run of the command-line program on `bytes` named `name`, in a directory of its own;
// with `ownPalette` ({ name, bytes }) that file beside it, given as --palette.
let runs = 0;
function runProgram(name, bytes, options = [], ownPalette = null) {
  const dir = path.join(scratch, String(runs++));
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, name), bytes);
  const words = [...options];
  if (ownPalette) {
    fs.writeFileSync(path.join(dir, ownPalette.name), ownPalette.bytes);
    words.push("--palette", ownPalette.name);
  }
  const run = spawnSync(program, [...words, name], { cwd: dir, timeout: 60_000 });
  assert.equal(run.error, undefined, `${program} ${name}: ${run.error}`);
  const inputs = [name, ...(ownPalette ? [ownPalette.name] : [])];
  const made = fs.readdirSync(dir).filter((f) => ![...inputs, "stdout.txt", "stderr.txt"].includes(f));
  assert.ok(made.length <= 1, `${name}: the program made ${made.join(", ")}`);
  const result = {
    status: run.status,
    stdout: fs.readFileSync(path.join(dir, "stdout.txt"), "utf8"),
    stderr: fs.readFileSync(path.join(dir, "stderr.txt"), "utf8"),
    outputName: made[0] ?? "",
    output: made.length ? new Uint8Array(fs.readFileSync(path.join(dir, made[0]))) : new Uint8Array(0),
  };
  fs.rmSync(dir, { recursive: true });
  return result;
}

function sameBytes(a, b) {
  return a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

function compareWithProgram(name, bytes, options = 0, ownPalette = null) {
  const expected = runProgram(name, bytes, optionWords(options), ownPalette);
  const actual = converter.convert(name, bytes, ownPalette ?? palette, options);
  assert.equal(actual.status, expected.status, `${name}: status`);
  assert.equal(actual.stdout, expected.stdout, `${name}: stdout.txt`);
  assert.equal(actual.stderr, expected.stderr, `${name}: stderr.txt`);
  assert.equal(actual.outputName, expected.outputName, `${name}: output name`);
  assert.ok(sameBytes(actual.output, expected.output), `${name}: the output's bytes differ`);
  return 1;
}

test("every font gives what the command line gives", () => {
  for (const [name, bytes] of fontCases) compareWithProgram(name, bytes);
  assert.ok(fontCases.length > 50, `only ${fontCases.length} fonts compared`);
});

test("every sheet gives what the command line gives", () => {
  for (const [name, bytes] of sheetCases) compareWithProgram(name, bytes);
  assert.ok(sheetCases.length > 200, `only ${sheetCases.length} sheets compared`);
});

// Each option, against the command line given its word: the conversion acts on both.
test("the module's conversion acts on --png and --by-colour", () => {
  assert.equal(converter.options, PNG | BY_COLOUR);
});

test("a font's PNG sheet is the command line's --png sheet", () => {
  for (const [name, bytes] of fontCases) compareWithProgram(name, bytes, PNG);
  const result = converter.convert("sample.dc6", sample, palette, PNG);
  assert.equal(result.outputName, "sample.png");
  assert.deepEqual([...result.output.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
});

test("every sheet read by its colours gives what the command line's --by-colour gives", () => {
  for (const [name, bytes] of sheetCases) compareWithProgram(name, bytes, BY_COLOUR);
});

test("a palette file the user gives is the command line's --palette", () => {
  // Every entry a grey of its index: the sample's sheet takes other colours, and sheets made
  // with act1.dat are warned about under the palette's own name.
  const greys = { name: "greys.dat", bytes: Buffer.alloc(768) };
  for (let i = 0; i < 768; i += 1) greys.bytes[i] = Math.floor(i / 3) & 0xfc;
  const cases = [fontCases[0], sheetCases[0], ...sheetCases.filter(([name]) => name.includes("act1"))];
  for (const [name, bytes] of cases) {
    compareWithProgram(name, bytes, 0, greys);
    compareWithProgram(name, bytes, name.endsWith(".dc6") ? PNG : BY_COLOUR, greys);
  }
  const warned = converter.convert("sample_sheet.pcx", sheetCases[0][1], greys, 0);
  assert.match(warned.stderr, /greys\.dat/);
  const short = { name: "short.dat", bytes: greys.bytes.subarray(0, 700) };
  compareWithProgram("sample.dc6", sample, 0, short);
});

test("a font's sheet is handed over as drawn, and its PCX is that sheet", () => {
  const result = converter.convert("sample.dc6", sample, palette, 0);
  const { sheet } = result;
  assert.ok(sheet, "no sheet");
  assert.equal(sheet.width % 16, 0);
  assert.equal(sheet.height % 16, 0);
  assert.equal(sheet.step, 1);
  assert.equal(sheet.pixels.length, sheet.width * sheet.height);
  // The PCX header's size and the trailing palette (read by offset; run-length decoding of
  // the lines against the pixels, the plain way).
  const pcx = Buffer.from(result.output);
  assert.equal(pcx.readUInt16LE(8) + 1, sheet.width);
  assert.equal(pcx.readUInt16LE(10) + 1, sheet.height);
  assert.equal(pcx[pcx.length - 769], 0x0c);
  assert.ok(sameBytes(pcx.subarray(pcx.length - 768), sheet.colours), "the sheet's colours are not the PCX's");
  const decoded = [];
  for (let at = 128; at < pcx.length - 769;) {
    const byte = pcx[at++];
    if ((byte & 0xc0) === 0xc0) {
      for (let n = byte & 0x3f; n > 0; n -= 1) decoded.push(pcx[at]);
      at += 1;
    } else {
      decoded.push(byte);
    }
  }
  assert.ok(sameBytes(decoded, sheet.pixels), "the PCX's lines are not the sheet's pixels");
});

test("a large sheet is handed over sampled, one pixel in `step` each way", () => {
  const whole = converter.convert("sample.dc6", sample, palette, 0).sheet;
  for (const limit of [1000, 5000, whole.width * whole.height - 1]) {
    const sampled = converter.convert("sample.dc6", sample, palette, 0, limit).sheet;
    const width = Math.ceil(whole.width / sampled.step);
    const height = Math.ceil(whole.height / sampled.step);
    assert.ok(sampled.step > 1);
    assert.ok(width * height <= limit, `${width} x ${height} is more than ${limit}`);
    assert.equal(sampled.pixels.length, width * height);
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        assert.equal(sampled.pixels[y * width + x], whole.pixels[y * sampled.step * whole.width + x * sampled.step]);
      }
    }
  }
});

test("a conversion without a palette file refuses the font, and again gives the same bytes", () => {
  const refused = converter.convert("sample.dc6", sample, null, 0);
  assert.equal(refused.status, 1);
  assert.equal(refused.outputName, "");
  assert.equal(refused.output.length, 0);
  assert.notEqual(refused.stderr, "");
  const short = converter.convert("sample.dc6", sample, { name: "short.dat", bytes: palette.bytes.subarray(0, 767) }, 0);
  assert.equal(short.status, 1);
  assert.match(short.stderr, /short\.dat/);
  const first = converter.convert("sample.dc6", sample, palette, 0);
  const second = converter.convert("sample.dc6", sample, palette, 0);
  assert.ok(sameBytes(first.output, second.output));
  assert.equal(first.stdout, second.stdout);
});
