// The converter's module (dedevuz.js and dedevuz.wasm, see web/dedevuz_web.h) behind one
// call: bytes in, the status, the messages and the outputs out. For the page and for the
// tests under node alike; it only moves bytes in and out of the module's memory.

export const PNG = 1; // --png
export const BY_COLOUR = 2; // --by-colour

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Starts the module: `createModule` is dedevuz.js's export, `wasmBinary` the bytes of
// dedevuz.wasm (fetched by the page, read from the disk under node).
export async function loadConverter(createModule, wasmBinary) {
  const module = await createModule({ wasmBinary });
  const heap = () => module.HEAPU8; // a new view whenever the memory grows

  const text = (pointer) => {
    if (!pointer) return "";
    const bytes = heap();
    let end = pointer;
    while (bytes[end] !== 0) end += 1;
    return decoder.decode(bytes.subarray(pointer, end));
  };
  const copy = (pointer, size) => (pointer ? heap().slice(pointer, pointer + size) : new Uint8Array(0));

  // Bytes into the module's memory, with a 0 after them (so that a name is a C string).
  const put = (bytes) => {
    const pointer = module._dedevuz_malloc(bytes.length + 1);
    if (!pointer) throw new Error(`no memory for ${bytes.length} bytes in the converter`);
    heap().set(bytes, pointer);
    heap()[pointer + bytes.length] = 0;
    return pointer;
  };

  // The sheet's indices, or a sample of them (nearest pixel) at most maxPixels in all.
  const sheetOf = (width, height, maxPixels) => {
    const pointer = module._dedevuz_sheet_pixels();
    const colours = copy(module._dedevuz_sheet_colours(), 768);
    let step = 1;
    while (Math.ceil(width / step) * Math.ceil(height / step) > maxPixels) step += 1;
    if (step === 1) return { width, height, step, pixels: copy(pointer, width * height), colours };
    const sampledWidth = Math.ceil(width / step);
    const sampledHeight = Math.ceil(height / step);
    const pixels = new Uint8Array(sampledWidth * sampledHeight);
    const bytes = heap();
    for (let y = 0; y < sampledHeight; y += 1) {
      const row = pointer + y * step * width;
      for (let x = 0; x < sampledWidth; x += 1) pixels[y * sampledWidth + x] = bytes[row + x * step];
    }
    return { width, height, step, pixels, colours };
  };

  return {
    version: text(module._dedevuz_version()),
    // The options this build's conversion acts on (PNG, BY_COLOUR); the others change nothing.
    options: module._dedevuz_options(),

    // name: the file's name; input: its bytes (Uint8Array); palette: { name, bytes } or null
    // for a palette file that cannot be opened; options: PNG | BY_COLOUR. A sheet of more
    // than maxSheetPixels pixels comes back sampled: every step-th pixel of every step-th
    // row, so that drawing it stays quick. sideFiles: [{ name, bytes }], the files beside the
    // input (width tables and their texts), which the conversion reads by the names it makes.
    // Answers the status, the messages, every output in the order written ([{ name, bytes }]:
    // the converted file, then a table's text or a table), the first of them also as
    // outputName and output ("" and no bytes when none was made), and a font's sheet.
    convert(name, input, palette, options, maxSheetPixels = Infinity, sideFiles = []) {
      const released = []; // blocks released here once the conversion is done
      const pending = new Set(); // blocks the module takes over, released here until it has
      const take = (pointer) => (pending.add(pointer), pointer);
      const keep = (pointer) => (released.push(pointer), pointer);
      try {
        const namePointer = keep(put(encoder.encode(name)));
        const paletteName = palette ? keep(put(encoder.encode(palette.name))) : 0;
        const paletteBytes = palette ? keep(put(palette.bytes)) : 0;
        const sides = sideFiles.map((file) => ({
          name: keep(put(encoder.encode(file.name))),
          bytes: take(put(file.bytes)),
          size: file.bytes.length,
        }));
        const inputPointer = take(put(input));
        // Every block is there: from here on the module takes them over.
        for (const side of sides) {
          pending.delete(side.bytes);
          module._dedevuz_add_side_file(side.name, side.bytes, side.size);
        }
        pending.delete(inputPointer);
        const status = module._dedevuz_convert(
          namePointer, inputPointer, input.length, paletteName, paletteBytes,
          palette ? palette.bytes.length : 0, options);
        const outputs = [];
        for (let i = 0; i < module._dedevuz_output_count(); i += 1) {
          outputs.push({
            name: text(module._dedevuz_output_name(i)),
            bytes: copy(module._dedevuz_output_bytes(i), module._dedevuz_output_size(i)),
          });
        }
        const width = module._dedevuz_sheet_width();
        const height = module._dedevuz_sheet_height();
        return {
          status,
          stdout: text(module._dedevuz_stdout_text()),
          stderr: text(module._dedevuz_stderr_text()),
          outputs,
          outputName: outputs.length ? outputs[0].name : "",
          output: outputs.length ? outputs[0].bytes : new Uint8Array(0),
          sheet: width > 0 && height > 0 ? sheetOf(width, height, maxSheetPixels) : null,
        };
      } finally {
        module._dedevuz_free();
        for (const pointer of [...released, ...pending]) module._dedevuz_release(pointer);
      }
    },
  };
}
