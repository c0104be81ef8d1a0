/* Reading and writing the small image files the examples use: 8-bit grey
 * PGM in, binary (P5) or plain (P2), any maximum value up to 255 scaled to
 * 0..255; colour PPM (P6) out. Header-only, so each example stays one file
 * of its own plus this one. */
#ifndef PXL_EXAMPLES_PGM_H
#define PXL_EXAMPLES_PGM_H

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The next number of a header or a plain raster, past white space and
 * comments; -1 when there is none. */
static long pgm_number(FILE* f) {
  int c = fgetc(f);
  for (;;) {
    while (c != EOF && isspace(c)) c = fgetc(f);
    if (c != '#') break;
    while (c != EOF && c != '\n') c = fgetc(f);
  }
  if (c == EOF || !isdigit(c)) return -1;
  long v = 0;
  while (c != EOF && isdigit(c)) {
    if (v > 100000000) return -1;
    v = 10 * v + (c - '0');
    c = fgetc(f);
  }
  if (c != EOF && !isspace(c)) return -1;
  return v;
}

/* The image at path as width x height bytes (free it), or NULL after telling
 * stderr why. */
static uint8_t* pgm_read(const char* path, int* width, int* height) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    perror(path);
    return NULL;
  }
  const char* why = NULL;
  uint8_t* img = NULL;
  const int m0 = fgetc(f), m1 = fgetc(f);
  const int plain = m0 == 'P' && m1 == '2';
  long w = -1, h = -1, maxval = -1;
  if (m0 != 'P' || (m1 != '5' && m1 != '2')) {
    why = "not a PGM file (P5 or P2)";
  } else if ((w = pgm_number(f)) < 1 || (h = pgm_number(f)) < 1 || (maxval = pgm_number(f)) < 1) {
    why = "a malformed PGM header";
  } else if (maxval > 255) {
    why = "more than 8 bits per pixel";
  } else if (w > 65536 || h > 65536) {
    why = "larger than 65536 pixels on a side";
  } else if (!(img = malloc((size_t)w * (size_t)h))) {
    why = "too large for memory";
  } else {
    const size_t n = (size_t)w * (size_t)h;
    if (plain) {
      for (size_t i = 0; i < n && !why; ++i) {
        const long v = pgm_number(f);
        if (v < 0 || v > maxval)
          why = "a plain raster that ends early or holds a value above the maximum";
        else
          img[i] = (uint8_t)((v * 255 + maxval / 2) / maxval);
      }
    } else if (fread(img, 1, n, f) != n) {
      why = "a raster shorter than width x height bytes";
    } else {
      for (size_t i = 0; i < n && !why; ++i) {
        if (img[i] > maxval)
          why = "a value above the maximum";
        else
          img[i] = (uint8_t)((img[i] * 255 + maxval / 2) / maxval);
      }
    }
  }
  fclose(f);
  if (why) {
    fprintf(stderr, "%s: %s\n", path, why);
    free(img);
    return NULL;
  }
  *width = (int)w;
  *height = (int)h;
  return img;
}

/* Writes a width x height RGB picture; 0 on success, else 1 after perror. */
static int ppm_write(const char* path, const uint8_t* rgb, int width, int height) {
  FILE* f = fopen(path, "wb");
  if (!f) {
    perror(path);
    return 1;
  }
  fprintf(f, "P6\n%d %d\n255\n", width, height);
  const size_t n = (size_t)3 * width * height;
  const size_t written = fwrite(rgb, 1, n, f);
  if (fclose(f) != 0 || written != n) {
    perror(path);
    return 1;
  }
  return 0;
}

#endif
