// The page: files in, the converter's messages, the sheet drawn, a width table's text to edit
// and the outputs to download. Every conversion, output name and message comes from the
// converter's module; this script only shows them, and holds the files.
import createDedevuzModule from "./dedevuz.js";
import { loadConverter, PNG, BY_COLOUR } from "./converter.js";

// Above this many pixels a sheet is drawn from a sample of its pixels (one in `step` each
// way), so that the page stays quick: a sheet may have up to 2^28 pixels.
const MAX_DRAWN_PIXELS = 4 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const state = {
  converter: null,
  bundledPalette: null, // { name, bytes }
  ownPalette: null, // { name, bytes } once picked
  files: [], // { name, bytes, view } the files converted, as given, in the order given
  // The files given and the outputs made, by name, as files beside each other in one folder
  // that ignores case, as Windows' do: name -> { bytes, mine }, mine when given or edited here.
  folder: new Map(),
};
let viewCount = 0; // for ids that are the page's alone

function setText(element, text) {
  element.textContent = text;
}

// --- the folder ------------------------------------------------------------------------------

const lowerAscii = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());
const sameName = (a, b) => lowerAscii(a) === lowerAscii(b);
// A width table or a table's text: kept beside the other files, not converted.
const isSideFile = (name) => /\.tbl(\.txt)?$/i.test(name);

function folderEntry(name) {
  if (state.folder.has(name)) return state.folder.get(name);
  for (const [held, entry] of state.folder) if (sameName(held, name)) return entry;
  return undefined;
}

// A file under `name` takes the place of any of that name in another case.
function putInFolder(name, bytes, mine) {
  for (const held of [...state.folder.keys()]) if (sameName(held, name)) state.folder.delete(held);
  state.folder.set(name, { bytes, mine });
}

// The width tables and texts the folder holds, which the converter reads beside a file by the
// names it makes for them.
function sideFiles() {
  return [...state.folder].filter(([name]) => isSideFile(name)).map(([name, entry]) => ({ name, bytes: entry.bytes }));
}

function describeFolder() {
  const list = $("side-files");
  list.replaceChildren();
  for (const [name, entry] of state.folder) {
    if (!isSideFile(name)) continue;
    const item = document.createElement("li");
    const code = document.createElement("code");
    setText(code, name);
    item.append(code, `, ${entry.bytes.length} bytes, ${entry.mine ? "yours" : "made here"}`);
    list.append(item);
  }
  $("side-files-box").hidden = list.children.length === 0;
}

// --- the palette and the options ---------------------------------------------------------

function currentPalette() {
  if ($("palette-own").checked) return state.ownPalette; // null: no file picked yet
  return state.bundledPalette;
}

function currentOptions() {
  return $("by-colour").checked && !$("by-colour").disabled ? BY_COLOUR : 0;
}

function describePalette() {
  const note = $("palette-state");
  if ($("palette-own").checked && !state.ownPalette) {
    setText(note, "Pick a palette file; until then, runs go as if the palette file could not be opened.");
  } else if ($("palette-own").checked) {
    setText(note, `Using ${state.ownPalette.name} (${state.ownPalette.bytes.length} bytes).`);
  } else {
    setText(note, "");
  }
}

// --- conversions -------------------------------------------------------------------------

// A conversion of the file as it was given, beside the page's width tables and texts; the PNG
// download's alone takes none along, its text being the one the PCX run made.
function convert(file, extraOptions) {
  return state.converter.convert(file.name, file.bytes, currentPalette(),
                                 currentOptions() | extraOptions, MAX_DRAWN_PIXELS,
                                 extraOptions & PNG ? [] : sideFiles());
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function downloadButton(label, onClick) {
  const button = document.createElement("button");
  button.type = "button";
  setText(button, label);
  button.addEventListener("click", onClick);
  return button;
}

function listOfNames(outputs) {
  const names = outputs.map((o) => o.name);
  return names.length < 2 ? names.join("") : `${names.slice(0, -1).join(", ")} and ${names.at(-1)}`;
}

// Converts the file into its result, and takes the outputs into the folder. A run the user asked
// for (a drop, "Convert again") puts them in place of any file of their names, as the command
// line does; a run again for another palette or option leaves the user's own files as they are.
function showResult(file, asked) {
  const result = convert(file, 0);
  for (const output of result.outputs) {
    const held = folderEntry(output.name);
    if (asked || !held || !held.mine) putInFolder(output.name, output.bytes, false);
  }
  if (!file.view) {
    file.view = $("result-template").content.firstElementChild.cloneNode(true);
    file.view.querySelector(".convert-again").addEventListener("click", () => {
      showResult(file, true);
      describeFolder();
      summarise();
    });
    $("results").append(file.view);
  }
  const view = file.view;
  setText(view.querySelector(".result-name"), file.name);
  let status = "Not converted: status 1, nothing made.";
  if (result.status === 0) status = `Converted: status 0, ${listOfNames(result.outputs)} made.`;
  else if (result.outputs.length > 0) status = `Status 1: ${listOfNames(result.outputs)} made, but not all; see the messages.`;
  setText(view.querySelector(".result-status"), status);
  view.classList.toggle("failed", result.status !== 0);

  const messages = view.querySelector(".messages");
  messages.replaceChildren();
  if (result.stdout) messages.append(result.stdout);
  if (result.stderr) {
    const err = document.createElement("span");
    err.className = "stderr";
    err.append(result.stderr);
    messages.append(err);
  }
  messages.setAttribute("aria-label", `Messages for ${file.name}`);

  // A font's width table comes as a text after the sheet, to edit here.
  const [main, ...beside] = result.outputs;
  const text = beside.find((o) => /\.tbl\.txt$/i.test(o.name));
  const downloads = view.querySelector(".downloads");
  downloads.replaceChildren();
  if (main && result.sheet && state.converter.options & PNG) {
    // A font: its sheet as PCX (the command line's default) or as PNG (--png).
    downloads.append(
      downloadButton(`Download ${main.name}`, () => download(main.name, main.bytes)),
      downloadButton("Download as PNG", () => {
        const png = convert(file, PNG);
        if (png.status === 0) download(png.outputName, png.output);
        else setText(view.querySelector(".result-status"), "The PNG could not be made:\n" + png.stdout + png.stderr);
      }));
  } else if (main) {
    downloads.append(downloadButton(`Download ${main.name}`, () => download(main.name, main.bytes)));
  }
  for (const output of beside) {
    if (output !== text) downloads.append(downloadButton(`Download ${output.name}`, () => download(output.name, output.bytes)));
  }
  showTableText(view, text ? text.name : null);
  showSheet(view, result.sheet);
  file.status = result.status;
}

// The text of the folder's file `name` in the result's text area, edited there into the folder;
// none when `name` is null.
function showTableText(view, name) {
  const box = view.querySelector(".table-text-box");
  box.hidden = name === null;
  if (name === null) return;
  const area = view.querySelector(".table-text");
  if (!area.id) {
    viewCount += 1;
    area.id = `table-text-${viewCount}`;
    view.querySelector(".table-text-label").htmlFor = area.id;
    view.querySelector(".table-text-hint").id = `${area.id}-hint`;
    area.setAttribute("aria-describedby", `${area.id}-hint`);
  }
  setText(view.querySelector(".table-text-label"), `Width table text, ${name} (editable)`);
  const shown = decoder.decode(folderEntry(name).bytes);
  if (area.value !== shown) area.value = shown;
  area.oninput = () => {
    putInFolder(name, encoder.encode(area.value), true);
    describeFolder();
  };
  const button = view.querySelector(".table-text-download");
  setText(button, `Download ${name}`);
  button.onclick = () => download(name, encoder.encode(area.value));
}

function summarise() {
  const count = state.files.length;
  const failed = state.files.filter((f) => f.status !== 0).length;
  let summary = "No file yet.";
  if (count > 0 && failed === 0) summary = `${count === 1 ? "The file" : `All ${count} files`} converted.`;
  else if (count > 0) summary = `${count - failed} of ${count} file${count === 1 ? "" : "s"} converted, ${failed} not.`;
  setText($("results-state"), summary);
}

// Every file again, for another palette or option.
function convertAll() {
  for (const file of state.files) showResult(file, false);
  describeFolder();
  summarise();
}

// The files of one drop or pick: the width tables and texts first, into the folder; then each
// other file, in order, converted beside them (in place of an earlier one of its name).
async function addFiles(fileList) {
  if (fileList.length === 0 || !state.converter) return;
  const picked = [];
  for (const f of fileList) picked.push({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) });
  for (const f of picked.filter((f) => isSideFile(f.name))) putInFolder(f.name, f.bytes, true);
  describeFolder();
  const others = picked.filter((f) => !isSideFile(f.name));
  if (others.length === 0) {
    setText($("results-state"), `Kept ${listOfNames(picked)} beside the files; "Convert again" on a file takes ${picked.length === 1 ? "it" : "them"} in.`);
    return;
  }
  setText($("results-state"), `Converting ${others.length} file${others.length === 1 ? "" : "s"}…`);
  // Let the page show that before the work starts.
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  let last = null;
  for (const f of others) {
    putInFolder(f.name, f.bytes, true);
    last = state.files.find((file) => file.name === f.name);
    if (last) last.bytes = f.bytes;
    else state.files.push((last = { name: f.name, bytes: f.bytes, view: null, status: 1 }));
    showResult(last, true);
  }
  describeFolder();
  summarise();
  last.view.querySelector(".result-name").setAttribute("tabindex", "-1");
  last.view.querySelector(".result-name").focus();
}

// --- the sheet -----------------------------------------------------------------------------

function codeText(code) {
  const hex = code.toString(16).toUpperCase().padStart(2, "0");
  // The code as a Latin-1 character, where it is a printable one.
  const printable = (code >= 0x21 && code <= 0x7e) || code >= 0xa1;
  return `character ${code} (0x${hex})${printable ? ` “${String.fromCharCode(code)}”` : ""}`;
}

function showSheet(view, sheet) {
  const box = view.querySelector(".sheet");
  if (view.sheetObserver) view.sheetObserver.disconnect();
  if (!sheet) {
    box.hidden = true;
    return;
  }
  box.hidden = false;
  const cellWidth = sheet.width / 16;
  const cellHeight = sheet.height / 16;
  const sampledWidth = Math.ceil(sheet.width / sheet.step);
  const sampledHeight = Math.ceil(sheet.height / sheet.step);
  setText(view.querySelector(".sheet-note"),
          `The sheet: ${sheet.width} × ${sheet.height} pixels, cells of ${cellWidth} × ${cellHeight}.` +
            (sheet.step > 1
              ? ` It is too large to draw whole and quickly: drawn from one pixel in ${sheet.step}` +
                " each way. The download holds every pixel."
              : ""));

  // The sheet's own pixels, once, in an off-screen canvas.
  const pixels = document.createElement("canvas");
  pixels.width = sampledWidth;
  pixels.height = sampledHeight;
  const image = new ImageData(sampledWidth, sampledHeight);
  const rgba = new Uint32Array(image.data.buffer);
  const colours = new Uint32Array(256);
  const little = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
  for (let i = 0; i < 256; i += 1) {
    const [r, g, b] = sheet.colours.subarray(3 * i, 3 * i + 3);
    colours[i] = little ? (0xff000000 | (b << 16) | (g << 8) | r) >>> 0 : ((r << 24) | (g << 16) | (b << 8) | 0xff) >>> 0;
  }
  for (let i = 0; i < sheet.pixels.length; i += 1) rgba[i] = colours[sheet.pixels[i]];
  pixels.getContext("2d").putImageData(image, 0, 0);

  const canvas = view.querySelector(".sheet-canvas");
  const grid = view.querySelector(".grid-toggle");
  const readout = view.querySelector(".cell-readout");
  const id = `grid-${Math.random().toString(36).slice(2)}`;
  grid.id = id;
  view.querySelector(".grid-label").htmlFor = id;
  canvas.setAttribute("aria-label",
                      `Glyph sheet of ${view.querySelector(".result-name").textContent}: 16 × 16 cells;` +
                        " the arrow keys move from cell to cell.");
  let selected = -1; // the cell under the pointer, or chosen with the keys

  const draw = () => {
    const boxWidth = canvas.parentElement.clientWidth;
    const maxHeight = Math.max(200, window.innerHeight * 0.75);
    // Whole multiples where the sheet is smaller than the room, so that every pixel is as
    // large as the next.
    let scale = Math.min(boxWidth / sampledWidth, maxHeight / sampledHeight);
    if (scale >= 1) scale = Math.floor(scale);
    const cssWidth = Math.max(1, Math.floor(sampledWidth * scale));
    const cssHeight = Math.max(1, Math.floor(sampledHeight * scale));
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.width = Math.round(cssWidth * ratio);
    canvas.height = Math.round(cssHeight * ratio);
    const context = canvas.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(pixels, 0, 0, canvas.width, canvas.height);
    const cellW = canvas.width / 16;
    const cellH = canvas.height / 16;
    if (grid.checked) {
      context.strokeStyle = "rgba(128, 160, 255, 0.6)";
      context.lineWidth = 1;
      context.beginPath();
      for (let i = 1; i < 16; i += 1) {
        const x = Math.round(i * cellW) + 0.5;
        const y = Math.round(i * cellH) + 0.5;
        context.moveTo(x, 0);
        context.lineTo(x, canvas.height);
        context.moveTo(0, y);
        context.lineTo(canvas.width, y);
      }
      context.stroke();
    }
    if (selected >= 0) {
      context.strokeStyle = "rgba(255, 200, 0, 0.95)";
      context.lineWidth = Math.max(1, Math.round(ratio));
      context.strokeRect(Math.round((selected % 16) * cellW) + 0.5, Math.round(Math.floor(selected / 16) * cellH) + 0.5,
                         Math.round(cellW) - 1, Math.round(cellH) - 1);
    }
  };

  const select = (cell) => {
    selected = cell;
    setText(readout, cell >= 0 ? `Cell ${cell % 16}, ${Math.floor(cell / 16)}: ${codeText(cell)}` : "");
    draw();
  };

  canvas.onpointermove = (event) => {
    const bounds = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - bounds.left) / bounds.width) * 16);
    const row = Math.floor(((event.clientY - bounds.top) / bounds.height) * 16);
    if (column < 0 || column > 15 || row < 0 || row > 15) return;
    if (row * 16 + column !== selected) select(row * 16 + column);
  };
  canvas.onpointerdown = canvas.onpointermove; // a tap, on a touch screen
  canvas.onpointerleave = (event) => {
    if (event.pointerType === "mouse") select(-1);
  };
  canvas.onkeydown = (event) => {
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -16, ArrowDown: 16, Home: -256, End: 256 };
    if (!(event.key in moves)) return;
    event.preventDefault();
    const from = selected < 0 ? 0 : selected;
    select(Math.min(255, Math.max(0, from + moves[event.key])));
  };
  canvas.onfocus = () => {
    if (selected < 0) select(0);
  };
  grid.onchange = draw;
  view.sheetObserver = new ResizeObserver(draw);
  view.sheetObserver.observe(canvas.parentElement);
  select(-1);
}

// --- start -------------------------------------------------------------------------------

async function start() {
  try {
    const [wasm, palette] = await Promise.all(
      ["dedevuz.wasm", "act1.dat"].map(async (name) => {
        const response = await fetch(name);
        if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
        return new Uint8Array(await response.arrayBuffer());
      }));
    state.converter = await loadConverter(createDedevuzModule, wasm);
    state.bundledPalette = { name: "act1.dat", bytes: palette };
  } catch (error) {
    setText($("load-state"), `The converter could not be loaded: ${error.message}`);
    return;
  }
  // An option this build's converter does not act on yet is shown, but cannot be chosen.
  if (!(state.converter.options & BY_COLOUR)) {
    $("by-colour").disabled = true;
    $("by-colour-state").hidden = false;
  }
  setText($("load-state"), `Converter ${state.converter.version} ready.`);
  document.body.dataset.ready = "true";
  $("file-input").disabled = false;

  $("file-input").addEventListener("change", (event) => {
    addFiles(event.target.files).finally(() => {
      event.target.value = "";
    });
  });
  const zone = $("drop-zone");
  // Files dropped anywhere on the page count; the zone shows where.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) zone.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    if (event.dataTransfer) addFiles(event.dataTransfer.files);
  });

  $("palette-input").addEventListener("change", async (event) => {
    const [f] = event.target.files;
    if (!f) return;
    state.ownPalette = { name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) };
    $("palette-own").checked = true;
    describePalette();
    convertAll();
  });
  for (const element of [$("palette-bundled"), $("palette-own"), $("by-colour")]) {
    element.addEventListener("change", () => {
      describePalette();
      convertAll();
    });
  }
}

start();
