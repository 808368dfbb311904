// The site's converter under node: dedevuz.js and converter.js, which the page loads as ES
// modules, loaded as such whatever node takes a .js file for (node 18 takes it for CommonJS
// where no package.json says otherwise), with the module's wasm handed over as bytes.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

export async function loadSiteConverter(site) {
  const copies = fs.mkdtempSync(path.join(os.tmpdir(), "dedevuz-site-"));
  try {
    for (const name of ["dedevuz", "converter"]) {
      fs.copyFileSync(path.join(site, `${name}.js`), path.join(copies, `${name}.mjs`));
    }
    // The module finds its directory through __dirname, which an ES module under node lacks.
    globalThis.__dirname = site;
    const { default: createModule } = await import(pathToFileURL(path.join(copies, "dedevuz.mjs")));
    const { loadConverter } = await import(pathToFileURL(path.join(copies, "converter.mjs")));
    return await loadConverter(createModule, fs.readFileSync(path.join(site, "dedevuz.wasm")));
  } finally {
    fs.rmSync(copies, { recursive: true, force: true });
  }
}
