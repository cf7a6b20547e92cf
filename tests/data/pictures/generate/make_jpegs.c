/* SPDX-License-Identifier: MIT
 * Writes the JPEG fixtures our own encoder cannot make (progressive, greyscale, Adobe
 * CMYK) and the plain JPEG the malformed fixtures are cut from. Each is 16 x 16 in four
 * 8 x 8 quadrants, one colour each, so every block is flat and decodes nearly exactly.
 *   cc make_jpegs.c -ljpeg -o make_jpegs && ./make_jpegs OUTDIR
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

static void Write(const char* Folder, const char* Name, J_COLOR_SPACE Space, int Components,
                  const unsigned char Quadrants[4][4], int Progressive) {
  char Path[1024];
  snprintf(Path, sizeof Path, "%s/%s", Folder, Name);
  FILE* File = fopen(Path, "wb");
  if (!File) {
    perror(Path);
    exit(1);
  }
  struct jpeg_compress_struct Info;
  struct jpeg_error_mgr Error;
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  jpeg_stdio_dest(&Info, File);
  Info.image_width = 16;
  Info.image_height = 16;
  Info.input_components = Components;
  Info.in_color_space = Space;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 95, TRUE);
  for (int I = 0; I < Info.num_components; ++I) Info.comp_info[I].h_samp_factor = Info.comp_info[I].v_samp_factor = 1;
  if (Progressive) jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  unsigned char Row[16 * 4];
  for (int Y = 0; Y < 16; ++Y) {
    for (int X = 0; X < 16; ++X) memcpy(Row + X * Components, Quadrants[(Y / 8) * 2 + X / 8], (size_t)Components);
    JSAMPROW Rows[1] = {Row};
    jpeg_write_scanlines(&Info, Rows, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  fclose(File);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  /* Red, green / blue, white. */
  const unsigned char Rgb[4][4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const unsigned char Grey[4][4] = {{0x20}, {0x60}, {0xA0}, {0xE0}};
  /* Inverted inks as Adobe stores them (255 = no ink): cyan, magenta / yellow, black. */
  const unsigned char Cmyk[4][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 0}};
  Write(argv[1], "progressive.jpg", JCS_RGB, 3, Rgb, 1);
  Write(argv[1], "grey.jpg", JCS_GRAYSCALE, 1, Grey, 0);
  Write(argv[1], "cmyk_adobe.jpg", JCS_CMYK, 4, Cmyk, 0);
  Write(argv[1], "baseline.jpg", JCS_RGB, 3, Rgb, 0);
  return 0;
}
