// The converter's module (dedevuz.js and dedevuz.wasm, see web/dedevuz_web.h) behind one
// call: bytes in, the status, the messages and the output out. For the page and for the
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
    // row, so that drawing it stays quick.
    convert(name, input, palette, options, maxSheetPixels = Infinity) {
      // The input's block is the conversion's once handed over; the rest is released here.
      const pointers = [put(encoder.encode(name))];
      if (palette) pointers.push(put(encoder.encode(palette.name)), put(palette.bytes));
      try {
        const inputPointer = put(input);
        const status = module._dedevuz_convert(
          pointers[0], inputPointer, input.length,
          palette ? pointers[1] : 0, palette ? pointers[2] : 0, palette ? palette.bytes.length : 0,
          options);
        const width = module._dedevuz_sheet_width();
        const height = module._dedevuz_sheet_height();
        return {
          status,
          stdout: text(module._dedevuz_stdout_text()),
          stderr: text(module._dedevuz_stderr_text()),
          outputName: text(module._dedevuz_output_name()),
          output: copy(module._dedevuz_output_bytes(), module._dedevuz_output_size()),
          sheet: width > 0 && height > 0 ? sheetOf(width, height, maxSheetPixels) : null,
        };
      } finally {
        module._dedevuz_free();
        for (const pointer of pointers) module._dedevuz_release(pointer);
      }
    },
  };
}
