// The converter's WebAssembly module under node against the command-line program: every file
// of the DC6 and PCX case tables (fuzz/corpus/dc6, fuzz/corpus/pcx), the editor sheets (PCX
// and PNG) and the sample, run both ways, must give the same status, messages, output names and
// bytes; so must the options the module's conversion acts on (dedevuz_options), each against
// the command line's word for it, and a font's width table carried to a text and back (the
// tables and texts of fuzz/corpus/tbl and tbl_text among them), the module given the files that
// lie beside the input in the command line's directory.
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

// One run of the command-line program on `bytes` named `name`, in a directory of its own,
// with the files `beside` ([{ name, bytes }]: width tables, texts) put there with it; with
// `ownPalette` ({ name, bytes }) that file beside it too, given as --palette. Answers the
// status, the messages and every file the run wrote (new, or put in place of one that was
// there), the converted file first.
let runs = 0;
function runProgram(name, bytes, options = [], ownPalette = null, beside = []) {
  const dir = path.join(scratch, String(runs++));
  fs.mkdirSync(dir);
  for (const file of [{ name, bytes }, ...beside]) fs.writeFileSync(path.join(dir, file.name), file.bytes);
  const words = [...options];
  if (ownPalette) {
    fs.writeFileSync(path.join(dir, ownPalette.name), ownPalette.bytes);
    words.push("--palette", ownPalette.name);
  }
  // An output is put in place of an older file by a rename: a new inode, a new change time.
  const identity = (f) => {
    const stat = fs.statSync(path.join(dir, f), { bigint: true });
    return `${stat.ino} ${stat.ctimeNs}`;
  };
  const before = new Map(fs.readdirSync(dir).map((f) => [f, identity(f)]));
  const run = spawnSync(program, [...words, name], { cwd: dir, timeout: 60_000 });
  assert.equal(run.error, undefined, `${program} ${name}: ${run.error}`);
  const isTableOrText = (f) => /\.tbl(\.txt)?$/i.test(f);
  const written = fs.readdirSync(dir)
    .filter((f) => !["stdout.txt", "stderr.txt"].includes(f) && before.get(f) !== identity(f))
    .sort((a, b) => Number(isTableOrText(a)) - Number(isTableOrText(b)) || (a < b ? -1 : a > b ? 1 : 0));
  const result = {
    status: run.status,
    stdout: fs.readFileSync(path.join(dir, "stdout.txt"), "utf8"),
    stderr: fs.readFileSync(path.join(dir, "stderr.txt"), "utf8"),
    outputs: written.map((f) => ({ name: f, bytes: new Uint8Array(fs.readFileSync(path.join(dir, f))) })),
  };
  fs.rmSync(dir, { recursive: true });
  return result;
}

// What the page says and makes of a run of the command line: the same, but that an older file
// of other bytes under an output's name, which the command line keeps as NAME.bak and says so,
// is the page's own copy of a file the user keeps: the page makes no .bak.
function withoutBackups(run) {
  let { stderr } = run;
  for (const backup of run.outputs.filter((o) => o.name.endsWith(".bak"))) {
    const kept = backup.name.slice(0, -".bak".length);
    const line = `the old ${kept} is kept as ${backup.name}\n`;
    assert.ok(stderr.includes(line), `${backup.name} made but not said`);
    stderr = stderr.replace(line, "");
  }
  return { ...run, stderr, outputs: run.outputs.filter((o) => !o.name.endsWith(".bak")) };
}

function sameBytes(a, b) {
  return a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

// The module given the files `beside` against the command line given them in its directory
// (under the names `besideOnDisk` gives them there, when those differ); answers the module's
// result.
function compareWithProgram(name, bytes, options = 0, ownPalette = null, beside = [], besideOnDisk = beside) {
  const expected = withoutBackups(runProgram(name, bytes, optionWords(options), ownPalette, besideOnDisk));
  const actual = converter.convert(name, bytes, ownPalette ?? palette, options, Infinity, beside);
  const what = [name, ...beside.map((f) => f.name)].join(" + ");
  assert.equal(actual.status, expected.status, `${what}: status`);
  assert.equal(actual.stdout, expected.stdout, `${what}: stdout.txt`);
  assert.equal(actual.stderr, expected.stderr, `${what}: stderr.txt`);
  assert.deepEqual(actual.outputs.map((o) => o.name), expected.outputs.map((o) => o.name), `${what}: outputs`);
  for (const [i, output] of actual.outputs.entries()) {
    assert.ok(sameBytes(output.bytes, expected.outputs[i].bytes), `${what}: the bytes of ${output.name} differ`);
  }
  assert.equal(actual.outputName, actual.outputs[0]?.name ?? "");
  return actual;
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

// --- width tables ----------------------------------------------------------------------------

// A width table made byte by byte as the format has it: a header of "Woo!", u16 version 1, two
// bytes, u16 record count, u8 line height and a byte; then 14 bytes a record: u16 code, a byte,
// u8 width, u8 height, three bytes, u16 frame, four bytes. For the sample font (cells of
// 8 x 16, 256 frames): record c for code c, 1 + c % 8 wide, 16 high, drawn by frame c, with
// bytes of unknown meaning that differ from record to record, so that one lost or moved shows.
function sampleTable() {
  const table = Buffer.alloc(12 + 14 * 256);
  table.write("Woo!", 0, "latin1");
  table.writeUInt16LE(1, 4);
  table[6] = 0xa6;
  table[7] = 0x07;
  table.writeUInt16LE(256, 8);
  table[10] = 16;
  table[11] = 0xb1;
  for (let c = 0; c < 256; c += 1) {
    const at = 12 + 14 * c;
    table.writeUInt16LE(c, at);
    table[at + 3] = 1 + (c % 8);
    table[at + 4] = 16;
    table.writeUInt16LE(c, at + 8);
    for (const [k, offset] of [2, 5, 6, 7, 10, 11, 12, 13].entries()) table[at + offset] = (c * 8 + k + 0x31) & 0xff;
  }
  return table;
}
const recordByte = (record, field) => 12 + 14 * record + field;

const corpus = (directory) => fs.readdirSync(path.join(top, "fuzz/corpus", directory)).sort()
  .map((f) => ({ what: `${directory}/${f}`, bytes: fs.readFileSync(path.join(top, "fuzz/corpus", directory, f)) }));
const sheetOfSample = (options) => converter.convert("font16.dc6", sample, palette, options).output;

// The text with the line of record `index` (the first whose first word is that number) changed:
// its `word`-th word (from 0, the index; the quoted character counts as one) replaced by
// `value`, or the line replaced whole when `word` is negative.
function withRecordLine(text, index, word, value) {
  const lines = text.split("\n");
  const at = lines.findIndex((line) => line.trim().split(/\s+/)[0] === String(index));
  assert.ok(at >= 0, `no record ${index}`);
  if (word < 0) {
    lines[at] = value;
  } else {
    const words = lines[at].trim().split(/\s+/);
    words[word] = value;
    lines[at] = words.join(" ");
  }
  return lines.join("\n");
}
const bytesOf = (text) => Buffer.from(text, "utf8");

test("a font's width table goes to a text beside its sheet and back byte for byte", () => {
  const tables = [{ what: "the sample's table", bytes: sampleTable() },
                  ...corpus("tbl").filter((t) => ["known_256", "odd_bytes_256", "odd_bytes_5"].some((n) => t.what.endsWith(n)))];
  for (const { what, bytes: table } of tables) {
    for (const options of [0, PNG]) {
      const sheetName = options & PNG ? "font16.png" : "font16.pcx";
      const made = compareWithProgram("font16.dc6", sample, options, null, [{ name: "font16.tbl", bytes: table }]);
      assert.equal(made.status, 0, `${what}: ${made.stdout}${made.stderr}`);
      assert.deepEqual(made.outputs.map((o) => o.name), [sheetName, "font16.tbl.txt"], what);
      assert.match(made.stdout, /width table font16\.tbl written as font16\.tbl\.txt\n$/);
      const [sheet, text] = made.outputs;

      const back = compareWithProgram(sheetName, sheet.bytes, 0, null,
                                      [{ name: "font16.tbl.txt", bytes: text.bytes }, { name: "font16.tbl", bytes: table }]);
      assert.equal(back.status, 0, what);
      assert.match(back.stdout, /width table font16\.tbl written from font16\.tbl\.txt\n$/);
      assert.deepEqual(back.outputs.map((o) => o.name), ["font16.dc6", "font16.tbl"]);
      assert.ok(sameBytes(back.outputs[0].bytes, sample), `${what}: the font differs`);
      assert.ok(sameBytes(back.outputs[1].bytes, table), `${what}: the table differs`);
      // The text alone makes the same table, every byte of it being in the text.
      const alone = compareWithProgram(sheetName, sheet.bytes, 0, null, [{ name: "font16.tbl.txt", bytes: text.bytes }]);
      assert.ok(sameBytes(alone.outputs[1].bytes, table), `${what}: the table from the text alone differs`);
    }
  }
});

test("an edited text patches the old table as on the command line, and a refused one leaves it", () => {
  const table = sampleTable();
  const text = Buffer.from(converter.convert("font16.dc6", sample, palette, 0, Infinity,
                                             [{ name: "font16.tbl", bytes: table }]).outputs[1].bytes).toString("utf8");
  // Record 65, 'A': the words are 65, U+0041, 'A', width, height, frame, the unknown bytes.
  const cases = [
    { what: "a width", text: withRecordLine(text, 65, 3, "5"), changed: { [recordByte(65, 3)]: 5 } },
    { what: "auto", text: withRecordLine(text, 65, 3, "auto") },
    { what: "AUTO", text: withRecordLine(text, 65, 3, "AUTO") },
    { what: "a frame", text: withRecordLine(text, 65, 5, "66"), changed: { [recordByte(65, 8)]: 66 } },
    { what: "a width wider than the cell", text: withRecordLine(text, 65, 3, "12"), changed: { [recordByte(65, 3)]: 12 } },
    { what: "the unknown bytes left out", text: withRecordLine(text, 65, -1, "65 U+0041 2 16 65"), changed: {} },
    { what: "a width over 255", text: withRecordLine(text, 65, 3, "256"), refused: true },
    { what: "a width that is not a number", text: withRecordLine(text, 65, 3, "wide"), refused: true },
    { what: "a record missing", text: withRecordLine(text, 66, -1, ""), refused: true },
    { what: "CR LF line ends", text: text.replaceAll("\n", "\r\n"), changed: {} },
  ];
  const sheet = sheetOfSample(0);
  for (const c of cases) {
    const result = compareWithProgram("font16.pcx", sheet, 0, null,
                                      [{ name: "font16.tbl.txt", bytes: bytesOf(c.text) }, { name: "font16.tbl", bytes: table }]);
    if (c.refused) {
      assert.equal(result.status, 1, c.what);
      assert.match(result.stdout, /font16\.tbl\.txt is not a good width table text \(line \d+: .*\)\nfont16\.tbl is not written\n$/, c.what);
      assert.deepEqual(result.outputs.map((o) => o.name), ["font16.dc6"], c.what);
      continue;
    }
    assert.equal(result.status, 0, c.what);
    const written = Buffer.from(result.outputs[1].bytes);
    if (c.changed) {
      const expected = Buffer.from(table);
      for (const [at, value] of Object.entries(c.changed)) expected[at] = value;
      assert.ok(written.equals(expected), `${c.what}: other bytes changed`);
    } else {
      // `auto`: the last column of ink in the cell of 'A', plus one; that byte alone changes.
      const differing = [...written.keys()].filter((i) => written[i] !== table[i]);
      assert.ok(differing.length <= 1 && differing.every((i) => i === recordByte(65, 3)), c.what);
      assert.ok(written[recordByte(65, 3)] >= 1 && written[recordByte(65, 3)] <= 8, c.what);
    }
  }
});

test("refused and unreadable tables and texts are refused as on the command line", () => {
  const table = sampleTable();
  const sheet = sheetOfSample(0);
  const tables = [
    ...corpus("tbl"),
    { what: "an empty table", bytes: Buffer.alloc(0) },
    { what: "a byte more", bytes: Buffer.concat([table, Buffer.alloc(1)]) },
    { what: "a frame past the font's", bytes: Buffer.from(table).fill(1, recordByte(70, 9), recordByte(70, 9) + 1) },
    { what: "larger than any table", bytes: Buffer.alloc(917503) },
  ];
  for (const { bytes } of tables) compareWithProgram("font16.dc6", sample, 0, null, [{ name: "font16.tbl", bytes }]);
  const refused = converter.convert("font16.dc6", sample, palette, 0, Infinity, [{ name: "font16.tbl", bytes: tables.at(-1).bytes }]);
  assert.equal(refused.status, 1);
  assert.match(refused.stdout, /larger than any table/);
  assert.deepEqual(refused.outputs.map((o) => o.name), ["font16.pcx"]);

  const good = Buffer.from(converter.convert("font16.dc6", sample, palette, 0, Infinity,
                                             [{ name: "font16.tbl", bytes: table }]).outputs[1].bytes);
  const texts = [
    ...corpus("tbl_text"),
    { what: "an empty text", bytes: Buffer.alloc(0) },
    { what: "UTF-16", bytes: Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(good.toString("utf8"), "utf16le")]) },
    { what: "larger than any text read", bytes: Buffer.concat([good, Buffer.alloc((16 << 20) + 1 - good.length, "#")]) },
  ];
  for (const { bytes } of texts) {
    compareWithProgram("font16.pcx", sheet, 0, null, [{ name: "font16.tbl.txt", bytes }]);
    compareWithProgram("font16.pcx", sheet, 0, null, [{ name: "font16.tbl.txt", bytes }, { name: "font16.tbl", bytes: table }]);
  }
  // A good text, but the old table beside the font refused: kept as it is, none written.
  for (const { bytes } of corpus("tbl").filter((t) => /line_height_0|header_of_13/.test(t.what))) {
    const result = compareWithProgram("font16.pcx", sheet, 0, null,
                                      [{ name: "font16.tbl.txt", bytes: good }, { name: "font16.tbl", bytes }]);
    assert.equal(result.status, 1);
    assert.deepEqual(result.outputs.map((o) => o.name), ["font16.dc6"]);
  }
});

test("a side file is found as a file system that ignores case finds it, the exact name first", () => {
  const table = sampleTable();
  const refusedTable = Buffer.from(table).fill(0, 10, 11); // line height 0
  const asked = [{ name: "font16.tbl", bytes: table }];
  const cases = [
    { what: "another case", beside: [{ name: "FONT16.TBL", bytes: table }], onDisk: asked, text: true },
    { what: "the exact name first", beside: [{ name: "FONT16.TBL", bytes: refusedTable }, { name: "font16.tbl", bytes: table }],
      onDisk: asked, text: true },
    { what: "and last", beside: [{ name: "font16.tbl", bytes: refusedTable }, { name: "Font16.Tbl", bytes: table }],
      onDisk: [{ name: "font16.tbl", bytes: refusedTable }], text: false },
    { what: "the first of other cases", beside: [{ name: "Font16.tbl", bytes: table }, { name: "FONT16.TBL", bytes: refusedTable }],
      onDisk: asked, text: true },
    { what: "names that only look alike", beside: [{ name: "font16.tbl.bak", bytes: table }, { name: "font1.tbl", bytes: table },
                                                   { name: "font16.tb", bytes: table }, { name: "font16.tbl ", bytes: table }],
      onDisk: [], text: false },
  ];
  for (const c of cases) {
    const result = compareWithProgram("font16.dc6", sample, 0, null, c.beside, c.onDisk);
    assert.equal(result.outputs.length, c.text ? 2 : 1, c.what);
  }
  // The run asks for the name it makes: FONT16.DC6 has FONT16.TBL and its sheet FONT16.TBL.TXT.
  const upper = compareWithProgram("FONT16.DC6", sample, 0, null, [{ name: "font16.tbl", bytes: table }],
                                   [{ name: "FONT16.TBL", bytes: table }]);
  assert.deepEqual(upper.outputs.map((o) => o.name), ["FONT16.PCX", "FONT16.TBL.TXT"]);
  const text = upper.outputs[1].bytes;
  const back = compareWithProgram("font16.pcx", upper.outputs[0].bytes, 0, null,
                                  [{ name: "Font16.Tbl.Txt", bytes: text }, { name: "FONT16.TBL", bytes: table }],
                                  [{ name: "font16.tbl.txt", bytes: text }, { name: "font16.tbl", bytes: table }]);
  assert.deepEqual(back.outputs.map((o) => o.name), ["font16.dc6", "font16.tbl"]);
  assert.ok(sameBytes(back.outputs[1].bytes, table));
});

test("side files go with the next conversion alone, and none named as the input is read or written", () => {
  const table = sampleTable();
  assert.equal(converter.convert("font16.dc6", sample, palette, 0, Infinity, [{ name: "font16.tbl", bytes: table }]).outputs.length, 2);
  const after = converter.convert("font16.dc6", sample, palette, 0);
  assert.deepEqual(after.outputs.map((o) => o.name), ["font16.pcx"]);
  assert.equal(after.stdout, runProgram("font16.dc6", sample).stdout);

  // A font named as its own table would be (a.dc6.tbl): the file of that name is the input.
  compareWithProgram("a.dc6.tbl", sample, 0, null, [{ name: "a.dc6.tbl", bytes: table }], []);
  // A sheet whose table would replace it: x.tbl gives the font x.dc6, whose table is x.tbl.
  const sheet = sheetOfSample(0);
  const text = converter.convert("font16.dc6", sample, palette, 0, Infinity, [{ name: "font16.tbl", bytes: table }]).outputs[1].bytes;
  const refused = compareWithProgram("x.tbl", sheet, 0, null, [{ name: "x.tbl.txt", bytes: text }]);
  assert.equal(refused.stderr, "can't write x.tbl: it is the input file\n");
  assert.deepEqual(refused.outputs.map((o) => o.name), ["x.dc6"]);
});
