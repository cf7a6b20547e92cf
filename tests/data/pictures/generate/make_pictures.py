#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the PNG and TIFF fixtures and the malformed files of tests/data/pictures by hand,
# byte by byte, so each holds exactly the chunk, tag or fault its test names. The JPEG
# fixtures come from make_jpegs.c; run that first (malformed JPEGs are cut from
# jpeg/baseline.jpg).
#   python3 make_pictures.py ..
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else '..'


def save(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def chunk(kind, data, crc=None):
    value = zlib.crc32(kind + data) & 0xFFFFFFFF if crc is None else crc
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', value)


def pack_row(samples, depth):
    """Packs one row of samples (already per-channel, in order) at the bit depth."""
    if depth == 16:
        return b''.join(struct.pack('>H', s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, color_type, rows, extra=b'', interlaced=False):
    """rows: lists of per-pixel sample tuples."""
    raw = b''
    if not interlaced:
        for row in rows:
            raw += b'\0' + pack_row([s for px in row for s in px], depth)
    else:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, height, dy):
                pixels = [rows[y][x] for x in range(x0, width, dx)]
                if pixels:
                    raw += b'\0' + pack_row([s for px in pixels for s in px], depth)
    ihdr = struct.pack('>IIBBBBB', width, height, depth, color_type, 0, 0, 1 if interlaced else 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + extra + chunk(b'IDAT', zlib.compress(raw)) +
            chunk(b'IEND', b''))


def write_pngs():
    one_row = lambda pixels: [pixels]
    save('png/gray1.png', png(4, 1, 1, 0, one_row([(1,), (0,), (1,), (1,)])))
    save('png/gray2.png', png(4, 1, 2, 0, one_row([(0,), (1,), (2,), (3,)])))
    save('png/gray4.png', png(4, 1, 4, 0, one_row([(1,), (7,), (8,), (15,)])))
    save('png/gray8.png', png(4, 1, 8, 0, one_row([(0x00,), (0x40,), (0x80,), (0xFF,)])))
    save('png/gray16.png', png(4, 1, 16, 0, one_row([(0x0000,), (0x4040,), (0x8080,), (0xFFFF,)])))
    # tRNS makes grey 0x40 transparent.
    save('png/gray8_trns.png', png(4, 1, 8, 0, one_row([(0x00,), (0x40,), (0x80,), (0xFF,)]),
                                  chunk(b'tRNS', struct.pack('>H', 0x40))))
    save('png/graya8.png', png(4, 1, 8, 4, one_row([(0x80, 0xFF), (0xFF, 0x80), (0x40, 0x00), (0xFF, 0x40)])))
    save('png/graya16.png', png(4, 1, 16, 4, one_row([(0x8080, 0xFFFF), (0xFFFF, 0x8080), (0x4040, 0x0000),
                                                      (0xFFFF, 0x4040)])))
    save('png/rgb8.png', png(4, 1, 8, 2, one_row([(255, 0, 0), (0, 255, 0), (0, 0, 255), (0x12, 0x34, 0x56)])))
    save('png/rgb16.png', png(4, 1, 16, 2, one_row([(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF),
                                                    (0x1212, 0x3434, 0x5656)])))
    save('png/rgba8.png', png(4, 1, 8, 6, one_row([(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0),
                                                   (0x80, 0x40, 0x20, 0x80)])))
    save('png/rgba16.png', png(4, 1, 16, 6, one_row([(0xFFFF, 0, 0, 0xFFFF), (0, 0xFFFF, 0, 0x8080),
                                                     (0, 0, 0xFFFF, 0), (0x8080, 0x4040, 0x2020, 0x8080)])))
    plte2 = chunk(b'PLTE', bytes([0, 0, 0, 255, 128, 0]))
    save('png/pal1.png', png(4, 1, 1, 3, one_row([(1,), (0,), (0,), (1,)]), plte2))
    plte4 = chunk(b'PLTE', bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x34, 0x56]))
    save('png/pal2.png', png(4, 1, 2, 3, one_row([(3,), (2,), (1,), (0,)]), plte4))
    # Entry 0 half transparent red, entry 1 fully transparent; entries past tRNS opaque.
    plte16 = chunk(b'PLTE', bytes([255, 0, 0, 9, 9, 9, 0, 255, 0, 0, 0, 255] + [7] * 36))
    save('png/pal4_trns.png', png(4, 1, 4, 3, one_row([(0,), (1,), (2,), (3,)]),
                                  plte16 + chunk(b'tRNS', bytes([128, 0]))))
    plte256 = chunk(b'PLTE', bytes([i % 256 for i in range(768)]))
    save('png/pal8.png', png(4, 1, 8, 3, one_row([(0,), (1,), (85,), (255,)]), plte256))
    # The same 9 x 9 picture plain and interlaced: every Adam7 pass has pixels.
    rows = [[((x * 28) & 255, (y * 28) & 255, (x * y * 3) & 255, 255 if (x + y) % 3 else 96) for x in range(9)]
            for y in range(9)]
    save('png/rgba8_9x9.png', png(9, 9, 8, 6, rows))
    save('png/rgba8_9x9_interlaced.png', png(9, 9, 8, 6, rows, interlaced=True))


def tiff_gray_big_endian():
    """4 x 1, 8-bit grey, uncompressed, Motorola byte order."""
    pixels = bytes([0x00, 0x40, 0x80, 0xFF])
    entries = [(256, 3, 1, 4), (257, 3, 1, 1), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 0), (277, 3, 1, 1), (278, 3, 1, 1), (279, 4, 1, len(pixels))]
    ifd_offset = 8
    data_offset = ifd_offset + 2 + len(entries) * 12 + 4
    out = b'MM\0*' + struct.pack('>I', ifd_offset) + struct.pack('>H', len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_offset
        field = struct.pack('>HH', value, 0) if kind == 3 else struct.pack('>I', value)
        out += struct.pack('>HHI', tag, kind, count) + field
    return out + struct.pack('>I', 0) + pixels


def tiff_with(width, height, ifd_offset=8):
    """An RGB 8-bit TIFF header declaring the given size, whose pixel data is missing."""
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 2),
               (273, 4, 1, 200), (277, 3, 1, 3), (278, 4, 1, height), (279, 4, 1, 3 * width * height & 0xFFFFFFFF)]
    out = b'II*\0' + struct.pack('<I', ifd_offset) + struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        field = struct.pack('<HH', value, 0) if kind == 3 else struct.pack('<I', value)
        out += struct.pack('<HHI', tag, kind, count) + field
    return out + struct.pack('<I', 0)


def write_malformed():
    good_png = png(4, 1, 8, 2, [[(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0)]])
    save('malformed/png_truncated.png', good_png[:len(good_png) - 20])
    ihdr_crc_at = 8 + 8 + 13
    save('malformed/png_bad_header_crc.png', good_png[:ihdr_crc_at] + b'\0\0\0\0' + good_png[ihdr_crc_at + 4:])
    idat = zlib.compress(b'\0' + bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0]))
    ihdr = chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 1, 8, 2, 0, 0, 0))
    save('malformed/png_bad_data_crc.png', b'\x89PNG\r\n\x1a\n' + ihdr + chunk(b'IDAT', idat, crc=0x12345678) +
         chunk(b'IEND', b''))
    save('malformed/png_bad_zlib.png', b'\x89PNG\r\n\x1a\n' + ihdr + chunk(b'IDAT', b'\x78\x9c not zlib at all') +
         chunk(b'IEND', b''))
    huge = chunk(b'IHDR', struct.pack('>IIBBBBB', 100000, 100000, 8, 2, 0, 0, 0))
    save('malformed/png_huge.png', b'\x89PNG\r\n\x1a\n' + huge + chunk(b'IDAT', idat) + chunk(b'IEND', b''))
    zero = chunk(b'IHDR', struct.pack('>IIBBBBB', 0, 1, 8, 2, 0, 0, 0))
    save('malformed/png_zero_width.png', b'\x89PNG\r\n\x1a\n' + zero + chunk(b'IDAT', idat) + chunk(b'IEND', b''))
    save('malformed/png_empty.png', b'')
    save('malformed/png_not_a_picture.png', b'This is a text file that was given the name of a picture.\n')

    with open(os.path.join(OUT, 'jpeg/baseline.jpg'), 'rb') as f:
        jpeg = f.read()
    sos = jpeg.index(b'\xff\xda')
    save('malformed/jpeg_truncated.jpg', jpeg[:sos + 24])  # the scan header and ten bytes of data
    save('malformed/jpeg_truncated_header.jpg', jpeg[:30])
    sof = jpeg.index(b'\xff\xc0')
    # SOF: marker, length, precision, height, width.
    save('malformed/jpeg_huge.jpg', jpeg[:sof + 5] + struct.pack('>HH', 65000, 65000) + jpeg[sof + 9:])
    save('malformed/jpeg_zero_height.jpg', jpeg[:sof + 5] + struct.pack('>HH', 0, 16) + jpeg[sof + 9:])
    save('malformed/jpeg_no_frame.jpg', b'\xff\xd8\xff\xd9')

    save('malformed/tiff_huge.tif', tiff_with(100000, 100000))
    save('malformed/tiff_zero_width.tif', tiff_with(0, 4))
    save('malformed/tiff_missing_data.tif', tiff_with(4, 4))
    save('malformed/tiff_bad_directory.tif', tiff_with(4, 4, ifd_offset=0x7FFFFFF0)[:16])
    good_tiff = tiff_gray_big_endian()
    save('malformed/tiff_truncated.tif', good_tiff[:len(good_tiff) - 40])


write_pngs()
save('tiff/gray8_big_endian.tif', tiff_gray_big_endian())
write_malformed()
