/*
 * Builds the table of PNG files, whole and damaged, that the readers are tried on, each with the
 * kind its header should give and whether its reader should accept it. Small generated pictures
 * are turned into a list of chunks, changed there, and written out as a file. Damage that the
 * writing step would put right, such as a wrong CRC or length field, is done on the finished bytes
 * instead. The table and the grey palette that goes with it are each built on first use and then
 * shared by reference. Many edits address chunks by position, so they depend on the order in which
 * a picture's chunks are written.
 */
#include "tests/png_file_cases.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "tests/plain_png.h"
#include "tests/test_support.h"

namespace {

using Chunks = std::vector<PngChunk>;

// Glyph-like indices of `depth` bits, with a PLTE of as many distinct colours.
PlainPicture indexed(int width, int height, int depth, bool interlaced = false) {
  // The random seed depends on the depth alone, so two calls with the same arguments give the same
  // picture, and a case can alter a fresh copy that otherwise equals the base one.
  PlainPicture p = plain_picture(width, height, kPngIndexed, depth, interlaced);
  const unsigned entries = 1u << depth;
  for (const std::uint8_t b :
       random_pixels(area(width, height), 17u + static_cast<unsigned>(depth), 40)) {
    // The remainder keeps every index inside the PLTE built below: at 2 bits, 4 entries, a byte of
    // 23 becomes index 3.
    p.samples.push_back(b % entries);
  }
  for (unsigned i = 0; i < entries; ++i) {
    p.plte.push_back(static_cast<std::uint8_t>(i));
    // Green wraps past 255 (entry 100 gives 300, stored as 44), but red is the entry number
    // itself, so no two entries are alike.
    p.plte.push_back(static_cast<std::uint8_t>(i * 3));
    p.plte.push_back(static_cast<std::uint8_t>(255 - i));
  }
  return p;
}

// Greys of the case palette (below 240 once widened to 8 bits), opaque or fully transparent
// where there is alpha.
PlainPicture greys(int width, int height, int colour_type, int depth, bool interlaced = false) {
  PlainPicture p = plain_picture(width, height, colour_type, depth, interlaced);
  const unsigned full = (1u << depth) - 1;
  // The highest sample used, in 8-bit terms for depth 16. At 4 bits it is 14, which widens to 238;
  // at 2 bits it is 2, which widens to 170. At 1 bit only 0 is left, since 1 would widen to 255, a
  // grey the case palette lacks.
  const unsigned top = depth == 16 ? 239 : depth == 8 ? 239 : depth == 1 ? 0 : full - 1;
  const Bytes noise =
      random_pixels(area(width, height), static_cast<std::uint32_t>(colour_type * 31 + depth), 30);
  for (const std::uint8_t b : noise) {
    const unsigned grey = b % (top + 1);
    // Multiplying by 257 repeats the byte in both halves, 0x12 becoming 0x1212, so the 16-bit
    // sample stands for exactly one 8-bit grey.
    const unsigned sample = depth == 16 ? grey * 257 : grey;
    const int colours = colour_type == kPngGrey || colour_type == kPngGreyAlpha ? 1 : 3;
    for (int c = 0; c < colours; ++c) p.samples.push_back(sample);
    if (colour_type == kPngGreyAlpha || colour_type == kPngRgbAlpha) {
      // Alpha is either 0 or full, never between, because a partly transparent pixel would keep
      // the picture from being mapped to indices.
      p.samples.push_back(b % 7 == 0 ? 0 : full);
    }
  }
  return p;
}

// The picture's chunks as `edit` changes them.
Bytes with_chunks(const PlainPicture& p, const std::function<void(Chunks&)>& edit) {
  // A chunk here holds only its type and data; the length and CRC are made when the file is
  // written, after the edit. A case built this way is therefore wrong only in what the edit
  // changed.
  Chunks chunks = plain_png_chunks(p);
  edit(chunks);
  return png_file(chunks);
}

// Gives the position of the first chunk of the type, or the size of the list when there is none.
// The callers index with the result directly, so they may ask only for a type the picture has.
std::size_t find_chunk(const Chunks& chunks, const char* type) {
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].type == type) return i;
  }
  return chunks.size();
}

// The picture with `stream` in place of its IDAT data.
Bytes with_stream(const PlainPicture& p, const Bytes& stream) {
  // Only the first IDAT gets the new data, which replaces the whole stream because a plain picture
  // carries it in a single chunk.
  return with_chunks(p, [&](Chunks& c) { c[find_chunk(c, "IDAT")].data = stream; });
}

// The offset in the file of the chunk of `type` (its length field).
std::size_t chunk_offset(const Bytes& file, const char* type) {
  std::size_t at = kPngSignatureSize;
  for (const PngChunk& chunk : png_chunks(file)) {
    if (chunk.type == type) return at;
    // Besides its data a chunk takes 12 bytes: 4 of length, 4 of type and 4 of CRC. IHDR starts at
    // 8 and holds 13 bytes, so the next chunk starts at 8 + 12 + 13 = 33.
    at += 12 + chunk.data.size();
  }
  return file.size();
}

// A file whose chunk of `type` has one bit of its CRC flipped.
Bytes bad_crc(const Bytes& file, const char* type) {
  return edited(file, [&](Bytes& f) {
    const std::size_t at = chunk_offset(f, type);
    const std::uint32_t length = std::uint32_t{f[at]} << 24 | std::uint32_t{f[at + 1]} << 16 |
                                 std::uint32_t{f[at + 2]} << 8 | f[at + 3];
    // Skipping the length and type (8 bytes) and then the data lands on the first CRC byte; for
    // IHDR that is 8 + 8 + 13 = 29. The chunk has to be present, since for a missing type the
    // offset is the end of the file.
    f[at + 8 + length] ^= 0x01;
  });
}

// The picture with a tEXt chunk after IHDR and a zTXt before IEND.
Bytes with_text(const PlainPicture& p) {
  return with_chunks(p, [](Chunks& c) {
    // The count of 15 is needed because the text holds a zero byte between keyword and value: 7 +
    // 1 + 7. Without it the string would end at "Comment".
    const std::string text("Comment\0a sheet", 15);
    c.insert(c.begin() + 1, {"tEXt", Bytes(text.begin(), text.end())});
    // A zTXt chunk starts with the keyword, a zero byte that ends it, and the compression method,
    // 0 for deflate; the compressed text follows.
    Bytes z = {'T', 'i', 't', 'l', 'e', 0, 0};
    const Bytes packed = zlib_stream(Bytes(300, 'x'));
    z.insert(z.end(), packed.begin(), packed.end());
    c.insert(c.end() - 1, {"zTXt", z});
  });
}

// IHDR's data with `edit` applied; the file's CRC follows.
Bytes with_ihdr(const PlainPicture& p, const std::function<void(Bytes&)>& edit) {
  // IHDR is the first chunk. The edits below rely on its layout: width at 0, height at 4, bit
  // depth at 8, colour type at 9, compression method at 10, filter method at 11, interlace method
  // at 12.
  return with_chunks(p, [&](Chunks& c) { edit(c[0].data); });
}

// Overwrites four bytes in place, highest first, so the buffer must already reach `at` + 4. 65536
// is written as 0, 1, 0, 0.
void put_be32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The IHDR of a picture claiming `width` x `height`, 8-bit grey, with the stream of a small
// picture: a header check must refuse it before any of that stream is inflated.
Bytes claiming(std::uint32_t width, std::uint32_t height) {
  return with_ihdr(greys(16, 16, kPngGrey, 8), [&](Bytes& ihdr) {
    put_be32(ihdr, 0, width);
    put_be32(ihdr, 4, height);
  });
}

// Chooses whichever of left, up and up-left lies nearest to left + up - up-left. With 10, 20 and
// 10 the target is 20, so up is taken. Ties go to left, then up, as the PNG standard fixes;
// another order would predict different bytes from those a reader adds back.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// An 8-bit indexed picture whose rows use the five filter types in turn (row y type y % 5).
Bytes every_filter_type(const PlainPicture& p) {
  // Takes each sample as one byte and the rows in plain order, so it suits only 8-bit pictures
  // that are not interlaced. Predictions come from the unfiltered pixels, which is why `row` and
  // `previous` hold those and the filtered bytes go straight to the stream. The row above the
  // first counts as zeros.
  Bytes stream;
  const auto width = static_cast<std::size_t>(p.width);
  Bytes previous(width, 0);
  for (int y = 0; y < p.height; ++y) {
    Bytes row(width);
    for (std::size_t x = 0; x < width; ++x) {
      row[x] = static_cast<std::uint8_t>(p.samples[static_cast<std::size_t>(y) * width + x]);
    }
    const int type = y % 5;
    stream.push_back(static_cast<std::uint8_t>(type));
    for (std::size_t x = 0; x < width; ++x) {
      const int left = x > 0 ? row[x - 1] : 0;
      const int up = previous[x];
      const int up_left = x > 0 ? previous[x - 1] : 0;
      int predicted = 0;
      if (type == 1) predicted = left;
      if (type == 2) predicted = up;
      // The sum is formed as an int, so 200 and 100 average to 150 instead of wrapping at 256
      // first.
      if (type == 3) predicted = (left + up) / 2;
      if (type == 4) predicted = paeth(left, up, up_left);
      // The difference is kept modulo 256: 3 - 10 is stored as 249, and adding 10 back modulo 256
      // gives 3 again.
      stream.push_back(static_cast<std::uint8_t>(row[x] - predicted));
    }
    previous = row;
  }
  return with_stream(p, zlib_stream(stream));
}

std::vector<PngFileCase> make_cases() {
  std::vector<PngFileCase> cases;
  // `header` is what the header check alone should report, while `read` concerns the whole file,
  // so a file with a good IHDR and later damage has a kind but is not read. `seed` is on unless a
  // case turns it off, as the two pictures with a side of 65535 that are read and the 64 MiB bomb
  // do.
  const auto add = [&](const char* name, Bytes file, PngKind header, bool read, bool seed = true) {
    cases.push_back({name, std::move(file), header, read, seed});
  };
  const PngKind refused = PngKind::refused;
  const PngKind indexed_kind = PngKind::indexed;
  const PngKind colour = PngKind::colour;

  // --- pictures that are read --------------------------------------------------------------
  const PlainPicture sheet = indexed(16, 16, 8);
  const Bytes sheet_file = plain_png(sheet);
  add("indexed_8_bits_16x16", sheet_file, indexed_kind, true);
  add("indexed_1_bit_13x5_interlaced", plain_png(indexed(13, 5, 1, true)), indexed_kind, true);
  add("indexed_2_bits_5x3", plain_png(indexed(5, 3, 2)), indexed_kind, true);
  add("indexed_4_bits_33x17_interlaced", plain_png(indexed(33, 17, 4, true)), indexed_kind, true);
  add("indexed_1x1", plain_png(indexed(1, 1, 8)), indexed_kind, true);
  add("indexed_65535x1", plain_png(indexed(65535, 1, 8)), indexed_kind, true, false);
  add("indexed_1x65535", plain_png(indexed(1, 65535, 1)), indexed_kind, true, false);
  add("indexed_every_filter_type", every_filter_type(indexed(7, 10, 8)), indexed_kind, true);
  {
    PlainPicture p = indexed(16, 16, 8);
    // 200 entries for a palette of 256 is allowed: tRNS may be shorter than PLTE, and the
    // remaining entries count as opaque.
    p.trns = Bytes(200, 0);
    add("indexed_with_trns", plain_png(p), indexed_kind, true);
  }
  add("grey_1_bit_9x9_interlaced", plain_png(greys(9, 9, kPngGrey, 1, true)), colour, true);
  add("grey_2_bits_7x3", plain_png(greys(7, 3, kPngGrey, 2)), colour, true);
  add("grey_4_bits_5x4", plain_png(greys(5, 4, kPngGrey, 4)), colour, true);
  add("grey_8_bits_16x16", plain_png(greys(16, 16, kPngGrey, 8)), colour, true);
  add("grey_16_bits_6x5_interlaced", plain_png(greys(6, 5, kPngGrey, 16, true)), colour, true);
  add("grey_alpha_8_bits_8x8", plain_png(greys(8, 8, kPngGreyAlpha, 8)), colour, true);
  add("grey_alpha_16_bits_3x3", plain_png(greys(3, 3, kPngGreyAlpha, 16)), colour, true);
  add("rgb_8_bits_16x16", plain_png(greys(16, 16, kPngRgb, 8)), colour, true);
  add("rgb_16_bits_11x7_interlaced", plain_png(greys(11, 7, kPngRgb, 16, true)), colour, true);
  add("rgba_8_bits_16x32_interlaced", plain_png(greys(16, 32, kPngRgbAlpha, 8, true)), colour,
      true);
  add("rgba_16_bits_4x4", plain_png(greys(4, 4, kPngRgbAlpha, 16)), colour, true);
  {
    PlainPicture p = greys(6, 6, kPngRgb, 8);
    p.trns = {0, 5, 0, 5, 0, 5};
    add("rgb_with_trns_colour", plain_png(p), colour, true);
    p = greys(6, 6, kPngGrey, 16);
    // One 16-bit grey, 0x0505, which is 5 * 257 and so a sample that greys() can produce.
    p.trns = {5, 5};
    add("grey_16_bits_with_trns_grey", plain_png(p), colour, true);
  }
  {
    // Read whole, though not mapped: a pixel the palette lacks, a pixel partly transparent.
    PlainPicture p = greys(5, 5, kPngRgb, 8);
    // Pixel 12 is (2, 2) in a row of 5, with 3 samples a pixel. Its red becomes 250 while green
    // and blue stay at 239 or less, so it is no grey at all and the palette has no entry for it.
    p.samples[3 * 12] = 250;
    add("rgb_colour_off_palette", plain_png(p), colour, true);
    p = greys(5, 5, kPngRgbAlpha, 8);
    p.samples[4 * 7 + 3] = 100;
    add("rgba_partly_transparent", plain_png(p), colour, true);
  }
  add("unknown_ancillary_chunk",
      with_chunks(sheet,
                  [](Chunks& c) {
                    // A lower-case first letter marks a chunk as ancillary, so a reader that does
                    // not know it may skip it. The "ABCD" chunk further down starts with a
                    // capital, which marks it as critical, and the file has to be refused.
                    c.insert(c.begin() + 1, {"vpAg", {1, 2, 3, 4, 5, 6, 7, 8, 9}});
                    c.insert(c.end() - 1, {"zzZz", {}});
                  }),
      indexed_kind, true);
  add("text_chunks", with_text(sheet), indexed_kind, true);
  add("idat_in_one_byte_chunks_and_empty_ones",
      with_chunks(sheet,
                  [](Chunks& c) {
                    const std::size_t at = find_chunk(c, "IDAT");
                    // The stream is copied before its chunk is erased. The new chunks then go in
                    // at the same position, keeping all the IDATs in one unbroken run, with an
                    // empty one at each end.
                    const Bytes stream = c[at].data;
                    Chunks idats = {{"IDAT", {}}};
                    for (const std::uint8_t b : stream) idats.push_back({"IDAT", {b}});
                    idats.push_back({"IDAT", {}});
                    c.erase(c.begin() + static_cast<std::ptrdiff_t>(at));
                    c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), idats.begin(),
                             idats.end());
                  }),
      indexed_kind, true);

  // --- the signature and IHDR ----------------------------------------------------------------
  add("empty", {}, refused, false);
  add("signature_only", Bytes(kPngSignature, kPngSignature + kPngSignatureSize), refused, false);
  add("signature_7_bytes", Bytes(kPngSignature, kPngSignature + 7), refused, false);
  add("signature_with_line_ends_turned",
      edited(sheet_file, [](Bytes& f) { std::swap(f[4], f[5]); }), refused, false);
  // 20 bytes hold the signature, IHDR's length and type, and its width; the height and everything
  // after it are gone.
  add("ihdr_cut", Bytes(sheet_file.begin(), sheet_file.begin() + 20), refused, false);
  add("ihdr_bad_crc", bad_crc(sheet_file, "IHDR"), refused, false);
  add("ihdr_of_12_bytes", with_ihdr(sheet, [](Bytes& d) { d.pop_back(); }), refused, false);
  add("ihdr_of_14_bytes", with_ihdr(sheet, [](Bytes& d) { d.push_back(0); }), refused, false);
  add("not_ihdr_first", with_chunks(sheet, [](Chunks& c) { std::swap(c[0], c[1]); }), refused,
      false);
  add("width_0", with_ihdr(sheet, [](Bytes& d) { put_be32(d, 0, 0); }), refused, false);
  add("height_0", with_ihdr(sheet, [](Bytes& d) { put_be32(d, 4, 0); }), refused, false);
  add("claims_65536x16", claiming(65536, 16), refused, false);
  add("claims_16x65536", claiming(16, 65536), refused, false);
  // Each side is well within 65535, so only the area can rule this picture out: 16384 * 16385 =
  // 268,451,840 pixels, just past 2^28.
  add("claims_16384x16385", claiming(16384, 16385), refused, false);
  add("claims_65535x65535", claiming(65535, 65535), refused, false);
  add("claims_2147483647x1", claiming(0x7FFFFFFF, 1), refused, false);
  // 0xFFFFFFFF would turn into -1 if it were taken as a signed 32-bit number, while 0x7FFFFFFF in
  // the case before is the largest width the PNG format allows.
  add("claims_4294967295x1", claiming(0xFFFFFFFF, 1), refused, false);
  add("bit_depth_3", with_ihdr(sheet, [](Bytes& d) { d[8] = 3; }), refused, false);
  // 16 is a valid depth, but not for indexed pictures, and 4 in the next case is not one for RGB:
  // depth and colour type have to be checked as a pair.
  add("indexed_16_bits", with_ihdr(sheet, [](Bytes& d) { d[8] = 16; }), refused, false);
  add("rgb_4_bits",
      with_ihdr(sheet,
                [](Bytes& d) {
                  d[8] = 4;
                  d[9] = kPngRgb;
                }),
      refused, false);
  add("colour_type_5", with_ihdr(sheet, [](Bytes& d) { d[9] = 5; }), refused, false);
  add("compression_method_1", with_ihdr(sheet, [](Bytes& d) { d[10] = 1; }), refused, false);
  add("filter_method_1", with_ihdr(sheet, [](Bytes& d) { d[11] = 1; }), refused, false);
  add("interlace_method_2", with_ihdr(sheet, [](Bytes& d) { d[12] = 2; }), refused, false);

  // --- CRCs, chunk order and chunk lengths ---------------------------------------------------
  add("plte_bad_crc", bad_crc(sheet_file, "PLTE"), indexed_kind, false);
  add("idat_bad_crc", bad_crc(sheet_file, "IDAT"), indexed_kind, false);
  add("iend_bad_crc", bad_crc(sheet_file, "IEND"), indexed_kind, false);
  add("text_bad_crc", bad_crc(with_text(sheet), "tEXt"), indexed_kind, false);
  {
    PlainPicture p = greys(6, 6, kPngRgb, 8);
    p.trns = {0, 5, 0, 5, 0, 5};
    add("trns_bad_crc", bad_crc(plain_png(p), "tRNS"), colour, false);
  }
  add("no_idat", with_chunks(sheet, [](Chunks& c) { c.erase(c.begin() + 2); }), indexed_kind,
      false);
  add("no_iend", with_chunks(sheet, [](Chunks& c) { c.pop_back(); }), indexed_kind, false);
  add("no_plte", with_chunks(sheet, [](Chunks& c) { c.erase(c.begin() + 1); }), indexed_kind,
      false);
  add("plte_after_idat", with_chunks(sheet, [](Chunks& c) { std::swap(c[1], c[2]); }), indexed_kind,
      false);
  add("two_plte", with_chunks(sheet, [](Chunks& c) { c.insert(c.begin() + 1, c[1]); }),
      indexed_kind, false);
  {
    PlainPicture p = indexed(16, 16, 8);
    p.trns = Bytes(200, 0);
    // With a tRNS present, position 2 is that chunk and not IDAT. The copy lands right beside it,
    // before the image data, so the repetition is the only thing wrong.
    add("two_trns", with_chunks(p, [](Chunks& c) { c.insert(c.begin() + 2, c[2]); }), indexed_kind,
        false);
    PlainPicture q = greys(6, 6, kPngRgb, 8);
    q.trns = {0, 5, 0, 5, 0, 5};
    add("two_trns_colours",
        with_chunks(q,
                    [](Chunks& c) {
                      c.insert(c.begin() + 1, {"tRNS", {0, 7, 0, 7, 0, 7}});
                    }),
        colour, false);
    add("plte_in_grey",
        with_chunks(greys(6, 6, kPngGrey, 8),
                    [](Chunks& c) {
                      c.insert(c.begin() + 1, {"PLTE", {1, 2, 3}});
                    }),
        colour, false);
    // A PLTE is allowed in an RGB picture, where it is merely a suggested palette, but not in a
    // grey one. This is the one case of the group that is read.
    add("plte_in_rgb",
        with_chunks(greys(6, 6, kPngRgb, 8),
                    [](Chunks& c) {
                      c.insert(c.begin() + 1, {"PLTE", {1, 2, 3}});
                    }),
        colour, true);
  }
  add("two_ihdr", with_chunks(sheet, [](Chunks& c) { c.insert(c.begin() + 1, c[0]); }),
      indexed_kind, false);
  add("idat_split_by_another_chunk",
      with_chunks(sheet,
                  [](Chunks& c) {
                    Bytes& stream = c[2].data;
                    // The tail is copied before the chunk is cut to 10 bytes. The two IDATs still
                    // hold the full stream between them, so the file is wrong only because another
                    // chunk separates them. `stream` must not be used after the insertion, which
                    // may move the chunks.
                    const Bytes tail(stream.begin() + 10, stream.end());
                    stream.resize(10);
                    c.insert(c.begin() + 3, {{"tIME", {7, 230, 1, 1, 0, 0, 0}}, {"IDAT", tail}});
                  }),
      indexed_kind, false);
  add("unknown_critical_chunk",
      with_chunks(sheet,
                  [](Chunks& c) {
                    c.insert(c.begin() + 1, {"ABCD", {1, 2, 3}});
                  }),
      indexed_kind, false);
  add("iend_with_data", with_chunks(sheet, [](Chunks& c) { c.back().data = {0}; }), indexed_kind,
      false);
  add("byte_after_iend", edited(sheet_file, [](Bytes& f) { f.push_back(0); }), indexed_kind, false);
  add("chunk_after_iend",
      edited(sheet_file,
             [](Bytes& f) {
               const Bytes extra = png_chunk_bytes({"tEXt", {'a', 0, 'b'}});
               f.insert(f.end(), extra.begin(), extra.end());
             }),
      indexed_kind, false);
  add("idat_length_past_the_end",
      edited(sheet_file,
             [](Bytes& f) {
               const std::size_t at = chunk_offset(f, "IDAT");
               // The third length byte counts in units of 256, so this claims 1024 bytes more.
               // Only IDAT's CRC and the 12 bytes of IEND follow the data, so the claim runs past
               // the end of the file.
               f[at + 2] = static_cast<std::uint8_t>(f[at + 2] + 4);
             }),
      indexed_kind, false);
  add("text_length_2147483648",
      edited(sheet_file,
             [](Bytes& f) {
               Bytes chunk = png_chunk_bytes({"tEXt", {'a', 0, 'b'}});
               // One more than 2^31 - 1, the largest length the format allows. The CRC covers type
               // and data but not the length, so it still matches. Offset 33 is the end of IHDR.
               put_be32(chunk, 0, 0x80000000u);
               f.insert(f.begin() + 33, chunk.begin(), chunk.end());
             }),
      indexed_kind, false);
  add("plte_of_no_entry", with_chunks(sheet, [](Chunks& c) { c[1].data.clear(); }), indexed_kind,
      false);
  add("plte_of_257_entries", with_chunks(sheet, [](Chunks& c) { c[1].data.resize(3 * 257, 1); }),
      indexed_kind, false);
  add("plte_of_100_bytes", with_chunks(sheet, [](Chunks& c) { c[1].data.resize(100); }),
      indexed_kind, false);
  // A depth of 1 bit has only the indices 0 and 1, so a PLTE of 9 bytes, 3 entries, is too long
  // although it is well under 256.
  add("plte_of_3_entries_at_1_bit",
      with_chunks(indexed(13, 5, 1), [](Chunks& c) { c[1].data.resize(9, 1); }), indexed_kind,
      false);
  {
    PlainPicture p = indexed(16, 16, 8);
    p.plte.resize(3 * 4);  // indices up to 255 used
    add("plte_fewer_entries_than_used", plain_png(p), indexed_kind, false);
    p = indexed(16, 16, 8, true);
    // All indices are first brought into 0 to 3, the entries left in PLTE. A single 4, the first
    // index past them, is then set in the final pass, so a check that stops before the end of the
    // picture would miss it.
    for (unsigned& s : p.samples) s %= 4;
    p.plte.resize(3 * 4);
    p.samples[16 * 15 + 4] = 4;  // (4, 15): in the last pass
    add("index_past_plte_in_the_last_pass", plain_png(p), indexed_kind, false);
  }
  {
    PlainPicture p = indexed(16, 16, 8);
    p.trns = Bytes(200, 0);
    add("trns_after_idat", with_chunks(p, [](Chunks& c) { std::swap(c[2], c[3]); }), indexed_kind,
        false);
    add("trns_before_plte", with_chunks(p, [](Chunks& c) { std::swap(c[1], c[2]); }), indexed_kind,
        false);
    // One entry more than the 256 of PLTE.
    p.trns = Bytes(257, 0);
    add("trns_of_more_entries_than_plte", plain_png(p), indexed_kind, false);
    PlainPicture q = greys(6, 6, kPngRgbAlpha, 8);
    // RGBA has an alpha sample for each pixel, and the format forbids tRNS beside it.
    q.trns = {0, 5, 0, 5, 0, 5};
    add("trns_in_rgba", plain_png(q), colour, false);
    q = greys(6, 6, kPngRgb, 8);
    q.trns = {0, 5, 0, 5};
    add("trns_of_4_bytes_in_rgb", plain_png(q), colour, false);
  }

  // --- the zlib stream -----------------------------------------------------------------------
  const Bytes rows = filtered_scanlines(sheet);
  const Bytes stream = zlib_stream(rows);
  add("stream_cut_in_the_rows", with_stream(sheet, Bytes(stream.begin(), stream.begin() + 40)),
      indexed_kind, false);
  // A zlib stream ends with a 4-byte Adler-32 of the inflated data. Dropping it leaves every row
  // intact, so the reader has to look beyond the last row to notice.
  add("stream_without_check_value", with_stream(sheet, Bytes(stream.begin(), stream.end() - 4)),
      indexed_kind, false);
  add("stream_without_last_block", with_stream(sheet, zlib_stream(rows, false)), indexed_kind,
      false);
  add("stream_bad_check_value",
      with_stream(sheet, edited(stream, [](Bytes& s) { s.back() ^= 0x01; })), indexed_kind, false);
  add("stream_one_byte_short_of_the_rows",
      with_stream(sheet, zlib_stream(Bytes(rows.begin(), rows.end() - 1))), indexed_kind, false);
  add("stream_a_row_longer",
      with_stream(sheet, zlib_stream(edited(rows, [](Bytes& r) { r.insert(r.end(), 17, 0); }))),
      indexed_kind, false);
  add("bytes_after_the_stream",
      with_stream(sheet, edited(stream,
                                [](Bytes& s) {
                                  s.insert(s.end(), {0, 0, 0});
                                })),
      indexed_kind, false);
  add("idat_after_the_stream",
      with_chunks(sheet,
                  [](Chunks& c) {
                    c.insert(c.begin() + 3, {"IDAT", {0x03, 0x00}});
                  }),
      indexed_kind, false);
  // Byte 2 is the first after the two-byte zlib header. The low three bits of 0xFF mark a last
  // block of type 3, which deflate reserves.
  add("stream_of_a_broken_block", with_stream(sheet, edited(stream, [](Bytes& s) { s[2] = 0xFF; })),
      indexed_kind, false);
  add("stream_with_a_preset_dictionary",
      with_stream(sheet, edited(stream,
                                [](Bytes& s) {
                                  // FDICT set, and FCHECK made right again: (CMF * 256 + FLG) % 31
                                  // == 0.
                                  unsigned flg = (s[1] & 0xC0u) | 0x20u;
                                  // The low five bits of `flg` are clear here, so OR adds the
                                  // missing amount. With a header of 0x78, 0x9C, `flg` is 0xA0;
                                  // 30720 + 160 leaves 4 modulo 31, so 27 is added, giving 0xBB,
                                  // and 30907 is 31 * 997. The outer remainder turns 31 into 0
                                  // when nothing is missing.
                                  flg |= (31 - (s[0] * 256u + flg) % 31) % 31;
                                  s[1] = static_cast<std::uint8_t>(flg);
                                })),
      indexed_kind, false);
  add("stream_header_not_deflate",
      with_stream(sheet, edited(stream, [](Bytes& s) { s[0] = 0x79; })), indexed_kind, false);
  add("filter_type_5",
      with_stream(sheet, zlib_stream(edited(rows, [](Bytes& r) { r[17 * 3] = 5; }))), indexed_kind,
      false);
  // Zlib bombs: small files whose stream inflates to far more than the picture. A header that
  // claims a picture past the limits is refused from IHDR; a small picture stops the stream's
  // check at the picture's size.
  add("bomb_claims_65535x65535",
      with_chunks(greys(16, 16, kPngGrey, 8),
                  [](Chunks& c) {
                    put_be32(c[0].data, 0, 65535);
                    put_be32(c[0].data, 4, 65535);
                    c[find_chunk(c, "IDAT")].data = zlib_stream(Bytes(std::size_t{1} << 20, 0));
                  }),
      refused, false);
  // The picture needs only 272 bytes of rows, against the 64 MiB the stream inflates to. The
  // header is good, so the excess can be found only while inflating.
  add("bomb_of_64_mib_for_16x16",
      with_stream(greys(16, 16, kPngGrey, 8), zlib_stream(Bytes(std::size_t{64} << 20, 0))), colour,
      false, false);
  return cases;
}

}  // namespace

const std::vector<PngFileCase>& png_file_cases() {
  // Built on the first call and kept until the program ends, so references and pointers to its
  // elements stay valid between calls.
  static const std::vector<PngFileCase> cases = make_cases();
  return cases;
}

const PaletteColours& png_case_palette() {
  static const PaletteColours palette = [] {
    PaletteColours p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
      const std::size_t entry = i / 3;
      // All three bytes of an entry are the same, giving the greys 0 to 239. Entries 240 to 255
      // repeat greys 0 to 15 (entry 245 is grey 5), so those colours are each shared by two
      // entries.
      p[i] = static_cast<std::uint8_t>(entry < 240 ? entry : entry - 240);
    }
    return p;
  }();
  return palette;
}
