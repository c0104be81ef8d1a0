/* Another typical road: Sobel derivatives of an 8-bit picture, Canny edges
 * from them, straight lines from the edges by the Hough transform, and a
 * picture of both (PPM: the image in grey, its edges in yellow, the lines in
 * red across the whole picture).
 *
 *   edges_and_lines [PICTURE.ppm]              a built-in scene: a tilted
 *                                              square and a bar on a shaded
 *                                              background, whose five straight
 *                                              sides must be found
 *   edges_and_lines IMAGE.pgm [PICTURE.ppm]    a picture of your own (8-bit
 *                                              PGM, binary or plain)
 *
 * The picture goes to edges_lines.ppm in this directory unless named. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pgm.h"
#include "pxlcv.h"

enum { SCENE_W = 320, SCENE_H = 240, MAX_LINES = 12 };

static const float LOW = 50.0f, HIGH = 150.0f; /* Canny thresholds on |dx| + |dy| */
static const double PI = 3.14159265358979;

static int fail(const char* what, StatusCode st) {
  fprintf(stderr, "%s failed with status %d\n", what, (int)st);
  return 1;
}

/* A square of side 110 turned by 20 degrees around (120, 120), and a bar
 * from (215, 30) to (300, 210), bright on a background that darkens to the
 * right. */
static void scene(uint8_t* img, int w, int h) {
  const double c = cos(20 * PI / 180), s = sin(20 * PI / 180);
  const double bx = 300 - 215, by = 210 - 30, blen = sqrt(bx * bx + by * by);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = c * (x - 120) + s * (y - 120), v = -s * (x - 120) + c * (y - 120);
      const double along = ((x - 215) * bx + (y - 30) * by) / blen;
      const double across = fabs((x - 215) * by - (y - 30) * bx) / blen;
      int value = 90 - x / 8;
      if (fabs(u) < 55 && fabs(v) < 55) value = 210;
      if (along > 0 && along < blen && across < 4) value = 230;
      img[(size_t)y * w + x] = (uint8_t)value;
    }
}

/* Does ends with `tail`, ignoring case? */
static int ends_with(const char* s, const char* tail) {
  const size_t n = strlen(s), m = strlen(tail);
  if (n < m) return 0;
  for (size_t i = 0; i < m; ++i)
    if ((s[n - m + i] | 0x20) != (tail[i] | 0x20)) return 0;
  return 1;
}

/* A 3x3 Sobel derivative of img into d (w x h, 16-bit), replicated border. */
static StatusCode sobel(int across_x, const uint8_t* img, int16_t* d, int w, int h) {
  const RoiSize roi = {w, h};
  int bytes = 0;
  StatusCode st = across_x ? pxliFilterSobelNegVertGetBufferSize_8u16s_C1R(roi, MaskSize3x3, &bytes)
                           : pxliFilterSobelHorizGetBufferSize_8u16s_C1R(roi, MaskSize3x3, &bytes);
  if (st != StatusOk) return st;
  uint8_t* buffer = malloc((size_t)bytes);
  if (!buffer) return StatusNoMemory;
  /* NegVert is right minus left (d/dx), Horiz below minus above (d/dy). */
  st = across_x ? pxliFilterSobelNegVertBorder_8u16s_C1R(img, w, d, 2 * w, roi, MaskSize3x3,
                                                         BorderReplicate, 0, buffer)
                : pxliFilterSobelHorizBorder_8u16s_C1R(img, w, d, 2 * w, roi, MaskSize3x3,
                                                       BorderReplicate, 0, buffer);
  free(buffer);
  return st;
}

static void plot(uint8_t* rgb, int w, int h, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  uint8_t* p = rgb + 3 * ((size_t)y * w + x);
  p[0] = r, p[1] = g, p[2] = b;
}

/* The points of the picture on x cos(theta) + y sin(theta) = rho. */
static void draw_line(uint8_t* rgb, int w, int h, HoughLinePolar l) {
  const double c = cos(l.theta), s = sin(l.theta);
  if (fabs(s) > fabs(c)) {
    for (int x = 0; x < w; ++x) plot(rgb, w, h, x, (int)lround((l.rho - x * c) / s), 255, 0, 0);
  } else {
    for (int y = 0; y < h; ++y) plot(rgb, w, h, (int)lround((l.rho - y * s) / c), y, 255, 0, 0);
  }
}

static int usage(void) {
  fprintf(stderr,
          "usage: edges_and_lines [PICTURE.ppm]\n"
          "       edges_and_lines IMAGE.pgm [PICTURE.ppm]\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc > 3) return usage();
  const int own = argc == 3 || (argc == 2 && ends_with(argv[1], ".pgm"));
  const char* out = argc == 3 ? argv[2] : argc == 2 && !own ? argv[1] : "edges_lines.ppm";
  int w = SCENE_W, h = SCENE_H;
  uint8_t* img = own ? pgm_read(argv[1], &w, &h) : malloc((size_t)w * h);
  if (!img) return 1;
  if (!own) scene(img, w, h);

  const size_t n = (size_t)w * h;
  int16_t* dx = malloc(n * sizeof(int16_t));
  int16_t* dy = malloc(n * sizeof(int16_t));
  uint8_t* edges = malloc(n);
  uint8_t* rgb = malloc(3 * n);
  if (!dx || !dy || !edges || !rgb) return 1;
  StatusCode st;
  if ((st = sobel(1, img, dx, w, h)) != StatusOk || (st = sobel(0, img, dy, w, h)) != StatusOk)
    return fail("Sobel filter", st);

  const RoiSize roi = {w, h};
  int bytes = 0;
  if ((st = pxliCannyGetSize(roi, &bytes)) != StatusOk) return fail("Canny buffer query", st);
  uint8_t* buffer = malloc((size_t)bytes);
  if (!buffer) return 1;
  st = pxliCanny_16s8u_C1R(dx, 2 * w, dy, 2 * w, edges, w, roi, LOW, HIGH, buffer);
  free(buffer);
  if (st != StatusOk) return fail("Canny", st);

  /* Lines one pixel and one degree apart, with at least a fifth of the
   * shorter side in votes. */
  const HoughLinePolar delta = {1.0f, (float)(PI / 180)};
  const int votes = (w < h ? w : h) / 5 > 1 ? (w < h ? w : h) / 5 : 1;
  HoughLinePolar lines[MAX_LINES];
  int count = 0;
  if ((st = pxliHoughLineGetSize_8u_C1R(roi, delta, MAX_LINES, &bytes)) != StatusOk)
    return fail("Hough buffer query", st);
  buffer = malloc((size_t)bytes);
  if (!buffer) return 1;
  st = pxliHoughLine_8u32f_C1R(edges, w, roi, delta, votes, lines, MAX_LINES, &count, buffer);
  free(buffer);
  if (st != StatusOk) return fail("Hough lines", st);

  size_t edge_pixels = 0;
  for (size_t p = 0; p < n; ++p) {
    const int e = edges[p] != 0;
    edge_pixels += e;
    rgb[3 * p] = e ? 255 : img[p];
    rgb[3 * p + 1] = e ? 255 : img[p];
    rgb[3 * p + 2] = e ? 0 : img[p];
  }
  for (int i = 0; i < count; ++i) draw_line(rgb, w, h, lines[i]);
  const int written = ppm_write(out, rgb, w, h);

  printf("%zu edge pixels, %d straight lines (distance, angle of the normal):\n", edge_pixels,
         count);
  for (int i = 0; i < count; ++i)
    printf("  %7.1f px  %6.1f deg\n", lines[i].rho, lines[i].theta * 180 / PI);
  printf("picture of the edges and lines: %s (%d x %d PPM)\n", out, w, h);
  free(img);
  free(dx);
  free(dy);
  free(edges);
  free(rgb);
  if (written != 0) return 1;
  if (own) return 0;

  /* The scene's five sides: normals at 20 and 110 degrees (the square, two
   * lines each) and the bar's at about 153 degrees. */
  const double expected[3] = {20, 110, 180 - atan2(85, 180) * 180 / PI};
  int found[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k)
      if (fabs(lines[i].theta * 180 / PI - expected[k]) < 2.5) ++found[k];
  return found[0] >= 2 && found[1] >= 2 && found[2] >= 1 ? 0 : 1;
}
