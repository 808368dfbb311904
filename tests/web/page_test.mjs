// The page in headless Chromium, served from 127.0.0.1: it loads with no request but for its
// own files, takes a dropped font and a picked sheet, shows the converter's messages, draws
// the sheet (a screenshot of it holds the sample sheet's picture, pixel for pixel), and its
// downloads are the converter's bytes under the converter's names (the module under node gives
// what to expect; tests/web/module_test.mjs holds the module to the command line). A font
// dropped with its width table shows the table's text, edited there; the sheet dropped back
// gives the font and the table the command-line program gives for that text. Screenshots of
// the whole page are kept for a person to look at.
//
//   node tests/web/page_test.mjs SITE PROGRAM SOURCE_DIR OUT_DIR
//
// puppeteer-core is found through DEDEVUZ_WEB_NODE_MODULES (scripts/build-web.sh installs it
// there); the browser is chromium on PATH, or DEDEVUZ_CHROMIUM.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, test } from "node:test";
import zlib from "node:zlib";

import { loadSiteConverter } from "./site_module.mjs";

const [site, program, top, out] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !program || !top || !out) {
  console.error("usage: node tests/web/page_test.mjs SITE PROGRAM SOURCE_DIR OUT_DIR");
  process.exit(2);
}
const modules = process.env.DEDEVUZ_WEB_NODE_MODULES;
const require = createRequire(modules ? path.join(path.resolve(modules), "/") : import.meta.url);
const puppeteer = require("puppeteer-core");

// The whole test is bounded: a browser that hangs ends it.
const deadline = setTimeout(() => {
  console.error("page test: still running after 240 s; stopped");
  process.exit(1);
}, 240_000);
deadline.unref();

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
};

let server;
let origin;
let browser;
let page;
let cdp;
let converter;
const requests = [];
const problems = []; // console errors and uncaught exceptions in the page
const downloads = new Map(); // guid -> { name, state }
const sample = fs.readFileSync(path.join(top, "samples/sample.dc6"));
const sheet = fs.readFileSync(path.join(top, "samples/sample_sheet.pcx"));
let palette;
const PNG = 1; // converter.js's options
const BY_COLOUR = 2;

// The picture of an 8-bit PCX file of one plane, run-length coded, with its 256 colours after
// the data (the sample sheet's form), read the plain way: { width, height, pixels, colours }.
function readPcx(file) {
  const width = file.readUInt16LE(8) - file.readUInt16LE(4) + 1;
  const height = file.readUInt16LE(10) - file.readUInt16LE(6) + 1;
  const bytesPerLine = file.readUInt16LE(66);
  assert.equal(file[3], 8);
  assert.equal(file[65], 1);
  const pixels = new Uint8Array(width * height);
  let at = 128;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < bytesPerLine;) {
      let count = 1;
      let value = file[at++];
      if ((value & 0xc0) === 0xc0) {
        count = value & 0x3f;
        value = file[at++];
      }
      for (; count > 0; count -= 1, x += 1) if (x < width) pixels[y * width + x] = value;
    }
  }
  assert.equal(file[file.length - 769], 0x0c);
  return { width, height, pixels, colours: file.subarray(file.length - 768) };
}

// The RGB of every pixel of a PNG screenshot (8 bits a sample, RGB or RGBA, not interlaced).
function readScreenshot(png) {
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "a screenshot of 8 bits a sample");
      assert.equal(body[12], 0, "a screenshot not interlaced");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `a screenshot of colour type ${body[9]}`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = new Uint8Array(width * height * 3);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i += 1) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      const p = left + up - upLeft;
      const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      const add = [0, left, up, (left + up) >> 1, paeth][filter];
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x += 1) {
      for (let c = 0; c < 3; c += 1) rgb[(y * width + x) * 3 + c] = line[x * channels + c];
    }
    previous = line;
  }
  return { width, height, rgb };
}

function chromium() {
  if (process.env.DEDEVUZ_CHROMIUM) return process.env.DEDEVUZ_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

before(async () => {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.join(out, "downloads"), { recursive: true });
  palette = { name: "act1.dat", bytes: fs.readFileSync(path.join(site, "act1.dat")) };

  converter = await loadSiteConverter(site);

  // The site's files and nothing else, on the loopback address.
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    requests.push(name);
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;

  // A closed network: no background requests of the browser's own. As root, Chromium starts
  // only without its sandbox.
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--force-device-scale-factor=1", "--force-color-profile=srgb"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: chromium(),
    args,
    headless: true,
    userDataDir: path.join(out, "profile"),
    defaultViewport: { width: 1000, height: 900 },
  });
  page = await browser.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page: ${error.message}`));
  page.on("request", (request) => {
    if (!request.url().startsWith(origin + "/") && !request.url().startsWith("blob:")) {
      problems.push(`a request outside the site: ${request.url()}`);
    }
  });
  cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allowAndName", // each file saved under its guid; its name comes in the event
    downloadPath: path.join(out, "downloads"),
    eventsEnabled: true,
  });
  cdp.on("Browser.downloadWillBegin", (event) => {
    downloads.set(event.guid, { name: event.suggestedFilename, state: "begun" });
  });
  cdp.on("Browser.downloadProgress", (event) => {
    const download = downloads.get(event.guid);
    if (download) download.state = event.state;
  });

  await page.goto(`${origin}/`, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready=true]", { timeout: 30_000 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Clicks the button whose text is `label` in the result of `name`, and waits for the download
// it starts to finish (one at a time: headless Chromium drops a download clicked while
// another is beginning). Answers the download's name and bytes.
async function downloadFrom(name, label) {
  const known = new Set(downloads.keys());
  const clicked = await page.evaluate((fileName, text) => {
    const result = [...document.querySelectorAll(".result")]
      .find((r) => r.querySelector(".result-name").textContent === fileName);
    const button = result && [...result.querySelectorAll("button")].find((b) => b.textContent === text);
    if (button) button.click();
    return Boolean(button);
  }, name, label);
  assert.ok(clicked, `no button "${label}" for ${name}`);
  const started = Date.now();
  for (;;) {
    const guid = [...downloads.keys()].find((g) => !known.has(g));
    const download = guid && downloads.get(guid);
    if (download && download.state === "completed") {
      return { name: download.name, bytes: fs.readFileSync(path.join(out, "downloads", guid)) };
    }
    assert.ok(!download || download.state !== "canceled", `the download of ${label} was canceled`);
    assert.ok(Date.now() - started < 30_000, `the download of ${label} did not ${download ? "finish" : "begin"}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function resultOf(name) {
  return page.evaluate((fileName) => {
    const result = [...document.querySelectorAll(".result")]
      .find((r) => r.querySelector(".result-name").textContent === fileName);
    if (!result) return null;
    return {
      messages: result.querySelector(".messages").textContent,
      status: result.querySelector(".result-status").textContent,
      buttons: [...result.querySelectorAll("button")].filter((b) => !b.closest("[hidden]")).map((b) => b.textContent),
      readout: result.querySelector(".cell-readout").textContent,
      sheetShown: !result.querySelector(".sheet").hidden,
    };
  }, name);
}

// Drops the files ([{ name, bytes }]) on the page, in one drop.
async function drop(files) {
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const { name, base64 } of list) {
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    }
    const zone = document.getElementById("drop-zone");
    zone.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map((f) => ({ name: f.name, base64: Buffer.from(f.bytes).toString("base64") })));
}

async function waitForResults(count) {
  await page.waitForFunction((n) => document.querySelectorAll(".result").length >= n, { timeout: 30_000 }, count);
}

test("the page loads its own files only, and every control has a label", async () => {
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("input")]
    .filter((input) => input.labels.length === 0 && !input.getAttribute("aria-label"))
    .map((input) => input.id || input.outerHTML));
  assert.deepEqual(unlabelled, []);
  const siteFiles = new Set(fs.readdirSync(site).map((f) => `/${f}`));
  for (const name of requests) assert.ok(siteFiles.has(name), `requested ${name}, which the site lacks`);
  assert.ok(requests.includes("/dedevuz.wasm") && requests.includes("/act1.dat"));
});

test("a dropped font shows the converter's messages and offers its sheet as PCX and PNG", async () => {
  // Once loaded the page needs no server: from here on there is none.
  await new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  server = null;
  await drop([{ name: "sample.dc6", bytes: sample }]);
  await waitForResults(1);
  const expected = converter.convert("sample.dc6", sample, palette, 0);
  const shown = await resultOf("sample.dc6");
  assert.equal(shown.messages, expected.stdout + expected.stderr);
  assert.ok(shown.sheetShown, "no sheet drawn");

  const pcx = await downloadFrom("sample.dc6", `Download ${expected.outputName}`);
  assert.equal(pcx.name, expected.outputName);
  assert.ok(pcx.bytes.equals(Buffer.from(expected.output)), "the PCX download's bytes differ");
  assert.deepEqual(shown.buttons, [`Download ${expected.outputName}`, "Download as PNG", "Convert again"]);
  const expectedPng = converter.convert("sample.dc6", sample, palette, PNG);
  const png = await downloadFrom("sample.dc6", "Download as PNG");
  assert.equal(png.name, expectedPng.outputName);
  assert.ok(png.bytes.equals(Buffer.from(expectedPng.output)), "the PNG download's bytes differ");
});

test("the sheet is drawn pixel for pixel, with the character code of the cell under the pointer", async () => {
  // The font is the sample sheet's, made into a font: the screen must show that picture, in
  // the colours of its palette (act1.dat's, as the converter gives them).
  const expected = readPcx(sheet);
  const canvas = await page.$(".result .sheet-canvas");
  await page.mouse.move(0, 0); // no cell outlined
  await canvas.scrollIntoView();
  const screenshot = Buffer.from(await canvas.screenshot({ type: "png" }));
  fs.writeFileSync(path.join(out, "sheet.png"), screenshot);
  const shot = readScreenshot(screenshot);
  assert.equal(shot.width % expected.width, 0, `the sheet is drawn ${shot.width} pixels wide`);
  const scale = shot.width / expected.width;
  assert.equal(shot.height, expected.height * scale, "the sheet is drawn out of proportion");
  // Every pixel of the sheet, over the whole square it is drawn as.
  let wrong = 0;
  for (let y = 0; y < shot.height; y += 1) {
    for (let x = 0; x < shot.width; x += 1) {
      const index = expected.pixels[Math.floor(y / scale) * expected.width + Math.floor(x / scale)];
      for (let c = 0; c < 3; c += 1) {
        if (shot.rgb[(y * shot.width + x) * 3 + c] !== expected.colours[3 * index + c]) wrong += 1;
      }
    }
  }
  assert.equal(wrong, 0, "the screenshot of the sheet is not the sample sheet's picture");

  // The pointer over cell 1 of row 4: character 65.
  const box = await canvas.boundingBox();
  await page.mouse.move(box.x + (box.width / 16) * 1.5, box.y + (box.height / 16) * 4.5);
  assert.match((await resultOf("sample.dc6")).readout, /character 65 \(0x41\) “A”/);
  // And from the keyboard: one cell to the right.
  await canvas.focus();
  await page.keyboard.press("ArrowRight");
  assert.match((await resultOf("sample.dc6")).readout, /character 66 \(0x42\) “B”/);
  // The grid, on.
  await page.click(".result .grid-toggle");
  assert.equal(await page.$eval(".result .grid-toggle", (box) => box.checked), true);
});

test("a picked sheet shows the converter's messages, and --by-colour is passed on", async () => {
  const sheetPath = path.join(out, "sample_sheet.pcx");
  fs.writeFileSync(sheetPath, sheet);
  const input = await page.$("#file-input");
  await input.uploadFile(sheetPath);
  await waitForResults(2);
  const expected = converter.convert("sample_sheet.pcx", sheet, palette, 0);
  let shown = await resultOf("sample_sheet.pcx");
  assert.equal(shown.messages, expected.stdout + expected.stderr);
  assert.equal(shown.sheetShown, false);
  if (expected.status === 0) {
    const font = await downloadFrom("sample_sheet.pcx", `Download ${expected.outputName}`);
    assert.equal(font.name, expected.outputName);
    assert.ok(font.bytes.equals(Buffer.from(expected.output)), "the font download's bytes differ");
  } else {
    assert.deepEqual(shown.buttons, ["Convert again"]);
  }

  assert.equal(await page.$eval("#by-colour", (box) => box.disabled), false, "--by-colour not offered");
  await page.click("#by-colour");
  const byColour = converter.convert("sample_sheet.pcx", sheet, palette, BY_COLOUR);
  shown = await resultOf("sample_sheet.pcx");
  assert.equal(shown.messages, byColour.stdout + byColour.stderr);
  await page.click("#by-colour");

  // A sheet whose palette an editor renumbered: the box changes its messages and its font.
  const renumberedName = "gimp-act1-rgb-and-back-4.pcx";
  const renumbered = fs.readFileSync(path.join(top, "tests/editor_sheets", renumberedName));
  const renumberedPath = path.join(out, renumberedName);
  fs.writeFileSync(renumberedPath, renumbered);
  await input.uploadFile(renumberedPath);
  await waitForResults(3);
  const plain = converter.convert(renumberedName, renumbered, palette, 0);
  const taken = converter.convert(renumberedName, renumbered, palette, BY_COLOUR);
  assert.match(plain.stderr, /--by-colour/);
  assert.notEqual(taken.stderr, plain.stderr);
  assert.equal((await resultOf(renumberedName)).messages, plain.stdout + plain.stderr);
  await page.click("#by-colour");
  await page.waitForFunction((fileName, text) => [...document.querySelectorAll(".result")]
    .some((r) => r.querySelector(".result-name").textContent === fileName &&
                 r.querySelector(".messages").textContent === text),
  { timeout: 30_000 }, renumberedName, taken.stdout + taken.stderr);
  const font = await downloadFrom(renumberedName, `Download ${taken.outputName}`);
  assert.ok(font.bytes.equals(Buffer.from(taken.output)), "the font read by its colours differs");
  assert.ok(!font.bytes.equals(Buffer.from(plain.output)), "--by-colour changed nothing");
  await page.click("#by-colour");
});

test("a picked PNG sheet becomes the command line's font", async () => {
  const pngName = "sample_sheet.png";
  const pngSheet = fs.readFileSync(path.join(top, "samples", pngName));
  const pngPath = path.join(out, pngName);
  fs.writeFileSync(pngPath, pngSheet);
  await (await page.$("#file-input")).uploadFile(pngPath);
  await waitForResults(4);
  const expected = converter.convert(pngName, pngSheet, palette, 0);
  assert.equal(expected.status, 0, expected.stdout + expected.stderr);
  assert.equal((await resultOf(pngName)).messages, expected.stdout + expected.stderr);
  const font = await downloadFrom(pngName, `Download ${expected.outputName}`);
  assert.equal(font.name, "sample_sheet.dc6");
  assert.ok(font.bytes.equals(Buffer.from(expected.output)), "the font of the PNG sheet differs");
});

test("a palette file the user picks colours the sheet", async () => {
  // Every entry a grey of its index.
  const own = Buffer.alloc(768);
  for (let i = 0; i < 768; i += 1) own[i] = Math.floor(i / 3) & 0xfc;
  const palettePath = path.join(out, "greys.dat");
  fs.writeFileSync(palettePath, own);
  await (await page.$("#palette-input")).uploadFile(palettePath);
  await page.waitForFunction(() => document.getElementById("palette-state").textContent.includes("greys.dat"));
  const expected = converter.convert("sample.dc6", sample, { name: "greys.dat", bytes: own }, 0);
  const pcx = await downloadFrom("sample.dc6", `Download ${expected.outputName}`);
  assert.ok(pcx.bytes.equals(Buffer.from(expected.output)), "the sheet made with the picked palette differs");
  await page.click("#palette-bundled");
});

// The command-line program run on `name` among `files` ([{ name, bytes }]) in a directory of
// their own: its status, its messages, and the bytes of each file there afterwards by name.
function runProgram(name, files) {
  const dir = fs.mkdtempSync(path.join(out, "run-"));
  for (const file of files) fs.writeFileSync(path.join(dir, file.name), file.bytes);
  const run = spawnSync(program, [name], { cwd: dir, timeout: 60_000 });
  assert.equal(run.error, undefined, `${program} ${name}: ${run.error}`);
  const result = { status: run.status, files: new Map() };
  for (const f of fs.readdirSync(dir)) result.files.set(f, fs.readFileSync(path.join(dir, f)));
  fs.rmSync(dir, { recursive: true });
  return result;
}

async function tableTextOf(name) {
  return page.evaluate((fileName) => {
    const result = [...document.querySelectorAll(".result")]
      .find((r) => r.querySelector(".result-name").textContent === fileName);
    const box = result.querySelector(".table-text-box");
    const area = box.querySelector("textarea");
    return {
      shown: !box.hidden,
      value: area.value,
      label: [...area.labels].map((l) => l.textContent).join(""),
      description: document.getElementById(area.getAttribute("aria-describedby"))?.textContent ?? "",
      font: getComputedStyle(area).fontFamily,
    };
  }, name);
}

// Types `value` over the width of record `record` in the result's text area, from the
// keyboard; answers the text as it should then be.
async function typeWidth(name, text, record, value) {
  const line = new RegExp(`^( *${record} +U\\+[0-9A-F]{4}(?: '.')? +)(\\d+|auto)`, "m").exec(text);
  assert.ok(line, `no record ${record} in the text`);
  const start = line.index + line[1].length;
  const end = start + line[2].length;
  await page.evaluate((fileName, from, to) => {
    const result = [...document.querySelectorAll(".result")]
      .find((r) => r.querySelector(".result-name").textContent === fileName);
    const area = result.querySelector(".table-text");
    area.focus();
    area.setSelectionRange(from, to);
  }, name, start, end);
  await page.keyboard.type(value);
  return text.slice(0, start) + value + text.slice(end);
}

test("a font dropped with its width table shows the text to edit, and its sheet brought back gives the command line's font and table", async () => {
  const table = fs.readFileSync(path.join(top, "fuzz/corpus/tbl/known_256"));
  const widthOf65 = 12 + 14 * 65 + 3; // the table's byte of record 65's width
  // The table after the font in the one drop: the page takes tables first.
  await drop([{ name: "font16.dc6", bytes: sample }, { name: "font16.tbl", bytes: table }]);
  await page.waitForFunction(() => [...document.querySelectorAll(".result")]
    .some((r) => r.querySelector(".result-name").textContent === "font16.dc6"), { timeout: 30_000 });
  const made = converter.convert("font16.dc6", sample, palette, 0, Infinity, [{ name: "font16.tbl", bytes: table }]);
  assert.deepEqual(made.outputs.map((o) => o.name), ["font16.pcx", "font16.tbl.txt"]);
  const shown = await resultOf("font16.dc6");
  assert.equal(shown.messages, made.stdout + made.stderr);
  assert.match(shown.messages, /width table font16\.tbl written as font16\.tbl\.txt\n/);
  assert.deepEqual(shown.buttons, ["Download font16.pcx", "Download as PNG", "Download font16.tbl.txt", "Convert again"]);
  const text = Buffer.from(made.outputs[1].bytes).toString("utf8");
  let area = await tableTextOf("font16.dc6");
  assert.ok(area.shown, "no text shown");
  assert.equal(area.value, text);
  assert.equal(area.label, "Width table text, font16.tbl.txt (editable)");
  assert.match(area.description, /sheet dropped afterwards/);
  assert.match(area.font, /monospace/);
  assert.deepEqual(await page.$$eval("#side-files li", (items) => items.map((i) => i.textContent)),
                   [`font16.tbl, ${table.length} bytes, yours`, `font16.tbl.txt, ${made.outputs[1].bytes.length} bytes, made here`]);

  // One width edited from the keyboard: 'A' from 3 to 5.
  const edited = await typeWidth("font16.dc6", text, 65, "5");
  assert.notEqual(edited, text);
  assert.equal((await tableTextOf("font16.dc6")).value, edited);
  // Another palette converts every file again, and leaves the edited text as it is.
  await page.click("#palette-own");
  assert.equal((await tableTextOf("font16.dc6")).value, edited);
  await page.click("#palette-bundled");
  const download = await downloadFrom("font16.dc6", "Download font16.tbl.txt");
  assert.equal(download.name, "font16.tbl.txt");
  assert.equal(download.bytes.toString("utf8"), edited);

  // The sheet brought back: the font, and the old table patched with the edited text.
  const sheetDownload = await downloadFrom("font16.dc6", "Download font16.pcx");
  await drop([{ name: "font16.pcx", bytes: sheetDownload.bytes }]);
  await page.waitForFunction(() => [...document.querySelectorAll(".result")]
    .some((r) => r.querySelector(".result-name").textContent === "font16.pcx"), { timeout: 30_000 });
  const expected = runProgram("font16.pcx", [{ name: "font16.pcx", bytes: sheetDownload.bytes },
                                             { name: "font16.tbl.txt", bytes: download.bytes },
                                             { name: "font16.tbl", bytes: table }]);
  assert.equal(expected.status, 0);
  // The command line keeps the old table as font16.tbl.bak and says so; the page keeps the
  // user's files as they were given, and makes no .bak.
  const keptLine = "the old font16.tbl is kept as font16.tbl.bak\n";
  const stderr = expected.files.get("stderr.txt").toString("utf8");
  assert.ok(stderr.includes(keptLine));
  const back = await resultOf("font16.pcx");
  assert.equal(back.messages, expected.files.get("stdout.txt").toString("utf8") + stderr.replace(keptLine, ""));
  assert.match(back.messages, /width table font16\.tbl written from font16\.tbl\.txt\n/);
  assert.match(back.status, /status 0, font16\.dc6 and font16\.tbl made/);
  assert.deepEqual(back.buttons, ["Download font16.dc6", "Download font16.tbl", "Convert again"]);
  const font = await downloadFrom("font16.pcx", "Download font16.dc6");
  assert.equal(font.name, "font16.dc6");
  assert.ok(font.bytes.equals(expected.files.get("font16.dc6")), "the font differs from the command line's");
  const patched = await downloadFrom("font16.pcx", "Download font16.tbl");
  assert.equal(patched.name, "font16.tbl");
  assert.ok(patched.bytes.equals(expected.files.get("font16.tbl")), "the table differs from the command line's");
  assert.equal(patched.bytes[widthOf65], 5);
  assert.deepEqual([...patched.bytes.keys()].filter((i) => patched.bytes[i] !== table[i]), [widthOf65]);

  // Edited again, then "Convert again" on the sheet: the table takes the new width.
  await typeWidth("font16.dc6", edited, 65, "6");
  await page.evaluate(() => [...document.querySelectorAll(".result")]
    .find((r) => r.querySelector(".result-name").textContent === "font16.pcx")
    .querySelector(".convert-again").click());
  const again = await downloadFrom("font16.pcx", "Download font16.tbl");
  assert.equal(again.bytes[widthOf65], 6);
  assert.deepEqual([...again.bytes.keys()].filter((i) => again.bytes[i] !== table[i]), [widthOf65]);
});

test("the page fits a phone's width, and a screenshot is kept", async () => {
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(out, "page.png"), fullPage: true });
  await page.setViewport({ width: 390, height: 844 });
  // The sheet is drawn again for the new width once the layout has settled.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} pixels wider than a phone`);
  await page.screenshot({ path: path.join(out, "page-phone.png"), fullPage: true });
  console.log(`# screenshots: ${path.join(out, "page.png")}, ${path.join(out, "page-phone.png")}`);
});

test("nothing went wrong in the page", () => {
  assert.deepEqual(problems, []);
});
