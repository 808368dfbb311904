// The page: files in, the converter's messages, the sheet drawn and the outputs to download.
// Every conversion, output name and message comes from the converter's module; this script
// only shows them.
import createDedevuzModule from "./dedevuz.js";
import { loadConverter, PNG, BY_COLOUR } from "./converter.js";

// Above this many pixels a sheet is drawn from a sample of its pixels (one in `step` each
// way), so that the page stays quick: a sheet may have up to 2^28 pixels.
const MAX_DRAWN_PIXELS = 4 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const state = {
  converter: null,
  bundledPalette: null, // { name, bytes }
  ownPalette: null, // { name, bytes } once picked
  files: [], // { name, bytes, view } in the order given
};

function setText(element, text) {
  element.textContent = text;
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

function convert(file, extraOptions) {
  return state.converter.convert(file.name, file.bytes, currentPalette(),
                                 currentOptions() | extraOptions, MAX_DRAWN_PIXELS);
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

function showResult(file) {
  const result = convert(file, 0);
  if (!file.view) {
    file.view = $("result-template").content.firstElementChild.cloneNode(true);
    $("results").append(file.view);
  }
  const view = file.view;
  setText(view.querySelector(".result-name"), file.name);
  setText(view.querySelector(".result-status"),
          result.status === 0 ? `Converted: status 0, ${result.outputName} made.`
                              : "Not converted: status 1, nothing made.");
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

  const downloads = view.querySelector(".downloads");
  downloads.replaceChildren();
  if (result.status === 0 && result.sheet && state.converter.options & PNG) {
    // A font: its sheet as PCX (the command line's default) or as PNG (--png).
    downloads.append(
      downloadButton(`Download ${result.outputName}`, () => download(result.outputName, result.output)),
      downloadButton("Download as PNG", () => {
        const png = convert(file, PNG);
        if (png.status === 0) download(png.outputName, png.output);
        else setText(view.querySelector(".result-status"), "The PNG could not be made:\n" + png.stdout + png.stderr);
      }));
  } else if (result.status === 0) {
    downloads.append(
      downloadButton(`Download ${result.outputName}`, () => download(result.outputName, result.output)));
  }
  showSheet(view, result.sheet);
}

function convertAll() {
  for (const file of state.files) showResult(file);
  const count = state.files.length;
  const failed = state.files.filter((f) => f.view.classList.contains("failed")).length;
  let summary = "No file yet.";
  if (count > 0 && failed === 0) summary = `${count === 1 ? "The file" : `All ${count} files`} converted.`;
  else if (count > 0) summary = `${count - failed} of ${count} file${count === 1 ? "" : "s"} converted, ${failed} not.`;
  setText($("results-state"), summary);
}

async function addFiles(fileList) {
  const picked = [...fileList];
  if (picked.length === 0 || !state.converter) return;
  setText($("results-state"), `Converting ${picked.length} file${picked.length === 1 ? "" : "s"}…`);
  // Let the page show that before the work starts.
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  for (const f of picked) {
    state.files.push({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()), view: null });
  }
  convertAll();
  const last = state.files[state.files.length - 1].view;
  last.querySelector(".result-name").setAttribute("tabindex", "-1");
  last.querySelector(".result-name").focus();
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
