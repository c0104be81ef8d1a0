/* A typical road through the filters: size the work buffer with the query,
 * filter, check the status. Builds a synthetic 8-bit image with a horizontal
 * edge, takes the Sobel derivative that finds it (row below minus row above),
 * and smooths a float copy of the result with a 7-tap Gaussian. */
#include <stdio.h>
#include <stdlib.h>

#include "pxlcv.h"

enum { W = 64, H = 48 };

static int fail(const char* what, StatusCode st) {
  fprintf(stderr, "%s failed with status %d\n", what, (int)st);
  return 1;
}

int main(void) {
  static uint8_t image[H][W];
  static int16_t dx[H][W]; /* the derivative across rows */
  static float smooth_in[H][W], smooth_out[H][W];
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) image[y][x] = y < H / 2 ? 20 : 220;

  RoiSize roi = {W, H};
  int bytes = 0;
  StatusCode st = pxliFilterSobelHorizGetBufferSize_8u16s_C1R(roi, MaskSize3x3, &bytes);
  if (st != StatusOk) return fail("Sobel buffer query", st);
  uint8_t* buffer = malloc((size_t)bytes);
  if (!buffer) return 1;
  st = pxliFilterSobelHorizBorder_8u16s_C1R(&image[0][0], W, &dx[0][0], W * 2, roi, MaskSize3x3,
                                            BorderReplicate, 0, buffer);
  free(buffer);
  if (st != StatusOk) return fail("Sobel filter", st);

  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) smooth_in[y][x] = dx[y][x];
  st = pxliFilterGaussGetBufferSize_32f_C1R(roi, 7, &bytes);
  if (st != StatusOk) return fail("Gaussian buffer query", st);
  buffer = malloc((size_t)bytes);
  if (!buffer) return 1;
  st = pxliFilterGaussBorder_32f_C1R(&smooth_in[0][0], W * 4, &smooth_out[0][0], W * 4, roi, 7,
                                     1.5f, BorderReplicate, 0.0f, buffer);
  free(buffer);
  if (st != StatusOk) return fail("Gaussian filter", st);

  printf("column %d across the edge:\n  y  sobel   smoothed\n", W / 2);
  for (int y = H / 2 - 5; y < H / 2 + 5; ++y)
    printf("%3d %6d %10.2f\n", y, dx[y][W / 2], smooth_out[y][W / 2]);
  return 0;
}
