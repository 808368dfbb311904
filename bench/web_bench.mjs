// The web page's conversion (the module under node, through converter.js as the page calls it)
// against the same conversion in the native build, in memory (bench/convert_in_memory), and
// against the command line's whole run:
//   node bench/web_bench.mjs SITE CONVERT_IN_MEMORY PROGRAM RUNS FILE...
// Each FILE is converted RUNS times each way after two warm-up runs; prints the medians and the
// ratio of the module's to the native conversion's. The outputs must be the same bytes.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";

import { loadSiteConverter } from "../tests/web/site_module.mjs";

const [siteArg, inMemoryArg, programArg, runsArg, ...files] = process.argv.slice(2);
const runs = Number(runsArg);
if (!siteArg || !inMemoryArg || !programArg || !(runs > 0) || files.length === 0) {
  console.error("usage: node bench/web_bench.mjs SITE CONVERT_IN_MEMORY PROGRAM RUNS FILE...");
  process.exit(2);
}
const [site, inMemory, program] = [siteArg, inMemoryArg, programArg].map((p) => path.resolve(p));
const converter = await loadSiteConverter(site);
const palettePath = path.join(site, "act1.dat");
const palette = { name: "act1.dat", bytes: fs.readFileSync(palettePath) };

// The page draws a sheet of more pixels from a sample of them (app.js's MAX_DRAWN_PIXELS).
const PAGE_DRAWN_PIXELS = 4 * 1024 * 1024;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "dedevuz-web-bench-"));

console.log(`${"input".padEnd(20)} ${"bytes".padStart(10)} ${"module ms".padStart(10)} ` +
            `${"native ms".padStart(10)} ${"ratio".padStart(6)} ${"whole run ms".padStart(13)}`);
for (const file of files) {
  const name = path.basename(file);
  const bytes = new Uint8Array(fs.readFileSync(file));
  let result;
  const module = [];
  for (let i = 0; i < runs + 2; i += 1) {
    const start = performance.now();
    result = converter.convert(name, bytes, palette, 0, PAGE_DRAWN_PIXELS);
    if (i >= 2) module.push(performance.now() - start);
  }
  assert.equal(result.status, 0, `${name}: ${result.stdout}${result.stderr}`);

  const native = spawnSync(inMemory, [String(runs), name, file, palettePath], { encoding: "utf8" });
  assert.equal(native.status, 0, native.stderr);
  const [status, size, nativeMs] = native.stdout.trim().split(" ").map(Number);
  assert.equal(status, 0);
  assert.equal(size, result.output.length, `${name}: the outputs differ in size`);

  // The command line's whole run, process start and the output's flush to the disk included.
  fs.copyFileSync(file, path.join(scratch, name));
  const whole = [];
  for (let i = 0; i < runs + 2; i += 1) {
    const start = performance.now();
    const run = spawnSync(program, [name], { cwd: scratch });
    if (i >= 2) whole.push(performance.now() - start);
    assert.equal(run.status, 0);
  }
  const written = fs.readdirSync(scratch).filter((f) => f === result.outputName);
  assert.equal(written.length, 1);
  assert.ok(Buffer.from(result.output).equals(fs.readFileSync(path.join(scratch, result.outputName))),
            `${name}: the module's output is not the command line's`);

  const moduleMs = median(module);
  console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(10)} ${moduleMs.toFixed(2).padStart(10)} ` +
              `${nativeMs.toFixed(2).padStart(10)} ${(moduleMs / nativeMs).toFixed(2).padStart(6)} ` +
              `${median(whole).toFixed(2).padStart(13)}`);
}
fs.rmSync(scratch, { recursive: true, force: true });
