/* The converter as the web page calls it, compiled to WebAssembly: a plain C interface, bytes
 * in, a status, the messages and bytes out. One conversion at a time; its results stay in the
 * module's memory until the next conversion or dedevuz_free.
 *
 * A conversion is the command line's conversion of one name, memory to memory: the same choice
 * of direction by the name, the same output name, the same checks, the same messages (the
 * texts the command line writes to stdout.txt and stderr.txt) and the same output bytes,
 * status 0 when the output (and the width table or text that goes with it) was made and 1
 * when not.
 *
 * The files that lie beside the input, a font's width table (font16.tbl) or a sheet's table
 * text (font16.tbl.txt), are handed over first with dedevuz_add_side_file; the conversion reads
 * those it asks for and writes the table's text or the table as a second output.
 *
 * From JavaScript (web/converter.js): copy the input and any side files into memory from
 * dedevuz_malloc, hand each side file over, call dedevuz_convert (which takes the input over),
 * read the results through the accessors, then dedevuz_free. Strings are UTF-8 and end in a 0
 * byte. */
#ifndef DEDEVUZ_WEB_DEDEVUZ_WEB_H
#define DEDEVUZ_WEB_DEDEVUZ_WEB_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Options of a conversion, to be or-ed; the command line's words in brackets. */
enum {
  DEDEVUZ_PNG = 1,       /* a font becomes a PNG sheet instead of a PCX one (--png) */
  DEDEVUZ_BY_COLOUR = 2, /* a sheet of indices is read by its colours (--by-colour) */
};

/* Hands the file `name` whose size bytes are at `bytes`, a block from dedevuz_malloc that it
 * takes over (NULL for an empty file), to the next dedevuz_convert as a file beside its input.
 * The conversion asks for a side file by the name the command line would open beside the input
 * or its output, and is given it as a file system that ignores case (Windows') gives it: the
 * file of exactly that name, else the first handed over whose name differs in the case of ASCII
 * letters alone. The next dedevuz_convert releases them all, read or not. */
void dedevuz_add_side_file(const char* name, uint8_t* bytes, size_t size);

/* Converts the file `name` (a file name, as the command line would be given it; it chooses
 * the direction and the output's name) whose input_size bytes are at `input`, a block from
 * dedevuz_malloc that the conversion takes over and releases (NULL for an empty file). The
 * palette file is palette[0, palette_size) (for act1.dat as shipped, 768 bytes of blue, green
 * and red), quoted in messages as `palette_name`; palette NULL stands for a palette file that
 * cannot be opened. Answers the status, 0 or 1; the results of the conversion before are
 * released first. */
int dedevuz_convert(const char* name, uint8_t* input, size_t input_size, const char* palette_name,
                    const uint8_t* palette, size_t palette_size, int options);

/* The results of the last conversion. */
const char* dedevuz_stdout_text(void); /* what stdout.txt would hold */
const char* dedevuz_stderr_text(void); /* what stderr.txt would hold */

/* Its outputs, in the order written: the converted file first, then the width table's text
 * (font to sheet) or the width table (sheet to font) where one went with it. An index past the
 * last gives "", NULL and 0. */
size_t dedevuz_output_count(void); /* 0 when no output was made */
const char* dedevuz_output_name(size_t index);
const uint8_t* dedevuz_output_bytes(size_t index);
size_t dedevuz_output_size(size_t index);

/* The sheet of a font-to-sheet conversion whose output was made, for drawing: its size in
 * pixels (0 after any other conversion), its palette indices row by row (width * height
 * bytes), and the 256 colours the output gives them, 768 bytes of red, green and blue. */
int dedevuz_sheet_width(void);
int dedevuz_sheet_height(void);
const uint8_t* dedevuz_sheet_pixels(void);
const uint8_t* dedevuz_sheet_colours(void);

/* Releases the results of the last conversion (the accessors then answer "", NULL and 0). */
void dedevuz_free(void);

/* Memory for the input, the side files, the names and the palette; NULL when there is none to
 * be had. */
uint8_t* dedevuz_malloc(size_t size);
void dedevuz_release(uint8_t* bytes);

/* The program's version ("1.0.0"), and the options (DEDEVUZ_PNG, DEDEVUZ_BY_COLOUR) that this
 * build's conversion acts on; the others are accepted and change nothing. */
const char* dedevuz_version(void);
int dedevuz_options(void);

#ifdef __cplusplus
}
#endif

#endif /* DEDEVUZ_WEB_DEDEVUZ_WEB_H */
