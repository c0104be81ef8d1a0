/* The typical road through pyramids and optical flow: two frames, a pyramid
 * of each, a grid of points tracked from the first frame to the second, and a
 * picture of the tracks (PPM: the first frame in grey, each track a line from
 * its start to where it was found, green when tracked and red when lost).
 *
 *   track_points [PICTURE.ppm]                  two frames of a built-in
 *                                               pattern that moves by a known
 *                                               shift, checked against it
 *   track_points FIRST.pgm SECOND.pgm [PICTURE.ppm]
 *                                               two frames of your own (8-bit
 *                                               PGM, binary or plain, the same
 *                                               size)
 *
 * The picture goes to tracks.ppm in this directory unless named. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pgm.h"
#include "pxlcv.h"

enum { PATTERN_W = 320, PATTERN_H = 240, LEVELS = 3, WIN = 15, STEP = 20 };

static int W, H; /* the frames' size */

static const float SHIFT_X = 4.6f, SHIFT_Y = -2.3f; /* the motion between the frames */

static int fail(const char* what, StatusCode st) {
  fprintf(stderr, "%s failed with status %d\n", what, (int)st);
  return 1;
}

/* A smooth texture with structure in every direction, moved by (dx, dy). */
static void pattern(uint8_t* img, float dx, float dy) { /* W x H */
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double u = x - dx, v = y - dy;
      const double t = 128 + 45 * sin(0.21 * u + 0.13 * v) + 35 * sin(0.07 * u - 0.19 * v + 1.0) +
                       25 * cos(0.17 * u + 0.29 * v + 2.0) + 10 * sin(0.41 * u - 0.05 * v);
      img[(size_t)y * W + x] = (uint8_t)lround(t < 0 ? 0 : t > 255 ? 255 : t);
    }
}

/* Fills the levels below level 0 of a pyramid record, each in its own block. */
static StatusCode build(PyramidRecord* pyr, uint8_t* level0, PyramidLayerDownState* down) {
  pyr->pImage[0] = level0;
  pyr->pStep[0] = W;
  for (int L = 1; L <= pyr->level; ++L) {
    const RoiSize s = pyr->pRoi[L - 1], d = pyr->pRoi[L];
    uint8_t* img = malloc((size_t)d.width * d.height);
    if (!img) return StatusNoMemory;
    pyr->pImage[L] = img;
    pyr->pStep[L] = d.width;
    StatusCode st = pxliPyramidLayerDown_8u_C1R(pyr->pImage[L - 1], pyr->pStep[L - 1], s, img,
                                                d.width, d, down);
    if (st != StatusOk) return st;
  }
  return StatusOk;
}

static void release(PyramidRecord* pyr) {
  if (!pyr) return;
  for (int L = 1; L <= pyr->level; ++L) free(pyr->pImage[L]);
  pxliPyramidFree(pyr);
}

static void plot(uint8_t* rgb, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  uint8_t* p = rgb + 3 * ((size_t)y * W + x);
  p[0] = r, p[1] = g, p[2] = b;
}

static void line(uint8_t* rgb, float x0, float y0, float x1, float y1, uint8_t r, uint8_t g,
                 uint8_t b) {
  const int n = 1 + (int)(fabsf(x1 - x0) > fabsf(y1 - y0) ? fabsf(x1 - x0) : fabsf(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    const float t = (float)i / n;
    plot(rgb, (int)lroundf(x0 + t * (x1 - x0)), (int)lroundf(y0 + t * (y1 - y0)), r, g, b);
  }
}

static int usage(void) {
  fprintf(stderr,
          "usage: track_points [PICTURE.ppm]\n"
          "       track_points FIRST.pgm SECOND.pgm [PICTURE.ppm]\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc > 4) return usage();
  const int own = argc >= 3; /* frames from files */
  const char* out = argc == 2 ? argv[1] : argc == 4 ? argv[3] : "tracks.ppm";
  uint8_t *frame1 = NULL, *frame2 = NULL;
  if (own) {
    int w2 = 0, h2 = 0;
    if (!(frame1 = pgm_read(argv[1], &W, &H))) return 1;
    if (!(frame2 = pgm_read(argv[2], &w2, &h2))) return 1;
    if (w2 != W || h2 != H) {
      fprintf(stderr, "%s is %d x %d but %s is %d x %d: the frames must be the same size\n",
              argv[1], W, H, argv[2], w2, h2);
      return 1;
    }
  } else {
    W = PATTERN_W, H = PATTERN_H;
    frame1 = malloc((size_t)W * H);
    frame2 = malloc((size_t)W * H);
    if (!frame1 || !frame2) return 1;
    pattern(frame1, 0, 0);
    pattern(frame2, SHIFT_X, SHIFT_Y);
  }
  uint8_t* rgb = malloc((size_t)3 * W * H);
  if (!rgb) return 1;

  PyramidRecord *pyr1 = NULL, *pyr2 = NULL;
  PyramidLayerDownState* down = NULL;
  OpticalFlowPyrLKState* flow = NULL;
  const int16_t kernel[5] = {1, 4, 6, 4, 1};
  StatusCode st = pxliPyramidInitAlloc(&pyr1, LEVELS, (RoiSize){W, H}, 2.0f);
  if (st != StatusOk) return fail("pyramid record", st);
  st = pxliPyramidInitAlloc(&pyr2, LEVELS, (RoiSize){W, H}, 2.0f);
  if (st != StatusOk) return fail("pyramid record", st);
  st = pxliPyramidLayerDownInitAlloc_8u_C1R(&down, (RoiSize){W, H}, 2.0f, kernel, 5, 2);
  if (st != StatusOk) return fail("layer-down state", st);
  if ((st = build(pyr1, frame1, down)) != StatusOk || (st = build(pyr2, frame2, down)) != StatusOk)
    return fail("layer-down", st);
  pxliPyramidLayerDownFree_8u_C1R(down);

  /* A grid of points STEP apart (closer on small frames), away from the edges. */
  int step = STEP;
  while (step > 2 && (W / step < 2 || H / step < 2)) step /= 2;
  const int cols = W / step > 1 ? W / step - 1 : 1, rows = H / step > 1 ? H / step - 1 : 1;
  const int n = cols * rows;
  ImagePointF* prev = malloc(sizeof(ImagePointF) * n);
  ImagePointF* next = malloc(sizeof(ImagePointF) * n);
  int8_t* status = malloc((size_t)n);
  float* error = malloc(sizeof(float) * n);
  if (!prev || !next || !status || !error) return 1;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      prev[j * cols + i] = (ImagePointF){(float)(step * (i + 1)), (float)(step * (j + 1))};
      next[j * cols + i] = prev[j * cols + i];
    }
  st = pxliOpticalFlowPyrLKInitAlloc_8u_C1R(&flow, (RoiSize){W, H}, WIN, 0);
  if (st != StatusOk) return fail("optical-flow state", st);
  st = pxliOpticalFlowPyrLK_8u_C1R(pyr1, pyr2, prev, next, status, error, n, WIN, pyr1->level, 30,
                                   0.01f, flow);
  pxliOpticalFlowPyrLKFree_8u_C1R(flow);
  if (st != StatusOk) return fail("optical flow", st);

  int tracked = 0;
  double worst = 0;
  for (size_t p = 0; p < (size_t)W * H; ++p)
    rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = frame1[p];
  for (int k = 0; k < n; ++k) {
    const int ok = status[k] == 0;
    if (ok) {
      ++tracked;
      const double ex = next[k].x - prev[k].x - SHIFT_X, ey = next[k].y - prev[k].y - SHIFT_Y;
      const double e = sqrt(ex * ex + ey * ey);
      if (e > worst) worst = e;
    }
    line(rgb, prev[k].x, prev[k].y, next[k].x, next[k].y, ok ? 0 : 255, ok ? 255 : 0, 0);
    plot(rgb, (int)lroundf(prev[k].x), (int)lroundf(prev[k].y), 255, 255, 0);
  }
  release(pyr1);
  release(pyr2);
  free(frame1);
  free(frame2);
  free(prev);
  free(next);
  free(status);
  free(error);

  const int written = ppm_write(out, rgb, W, H);
  free(rgb);
  if (written != 0) return 1;
  char cwd[4096];
  const char* dir = out[0] == '/' ? "" : getcwd(cwd, sizeof cwd);
  if (own)
    printf("tracked %d of %d points from %s to %s\n", tracked, n, argv[1], argv[2]);
  else
    printf("tracked %d of %d points moving by (%.1f, %.1f); largest error %.3f pixel\n", tracked, n,
           SHIFT_X, SHIFT_Y, worst);
  printf("picture of the tracks: %s%s%s (%d x %d PPM)\n", dir ? dir : "", dir && dir[0] ? "/" : "",
         out, W, H);
  return own || (tracked == n && worst < 0.1) ? 0 : 1;
}
