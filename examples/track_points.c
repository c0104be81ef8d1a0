/* The typical road through pyramids and optical flow: two frames of a
 * built-in pattern that moves between them, a pyramid of each, a grid of
 * points tracked from the first frame to the second, and a picture of the
 * tracks (PPM: the first frame in grey, each track a line from its start to
 * where it was found, green when tracked and red when lost).
 *
 *   track_points [picture.ppm]     (default: tracks.ppm in this directory) */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pxlcv.h"

enum { W = 320, H = 240, LEVELS = 3, WIN = 15, STEP = 20 };

static const float SHIFT_X = 4.6f, SHIFT_Y = -2.3f; /* the motion between the frames */

static int fail(const char* what, StatusCode st) {
  fprintf(stderr, "%s failed with status %d\n", what, (int)st);
  return 1;
}

/* A smooth texture with structure in every direction, moved by (dx, dy). */
static void pattern(uint8_t* img, float dx, float dy) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double u = x - dx, v = y - dy;
      const double t = 128 + 45 * sin(0.21 * u + 0.13 * v) + 35 * sin(0.07 * u - 0.19 * v + 1.0) +
                       25 * cos(0.17 * u + 0.29 * v + 2.0) + 10 * sin(0.41 * u - 0.05 * v);
      img[y * W + x] = (uint8_t)lround(t < 0 ? 0 : t > 255 ? 255 : t);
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
  uint8_t* p = rgb + 3 * (y * W + x);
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

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "tracks.ppm";
  static uint8_t frame1[H * W], frame2[H * W], rgb[3 * H * W];
  pattern(frame1, 0, 0);
  pattern(frame2, SHIFT_X, SHIFT_Y);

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

  enum { COLS = W / STEP - 1, ROWS = H / STEP - 1, N = COLS * ROWS };
  static ImagePointF prev[N], next[N];
  static int8_t status[N];
  static float error[N];
  for (int j = 0; j < ROWS; ++j)
    for (int i = 0; i < COLS; ++i) {
      prev[j * COLS + i] = (ImagePointF){(float)(STEP * (i + 1)), (float)(STEP * (j + 1))};
      next[j * COLS + i] = prev[j * COLS + i];
    }
  st = pxliOpticalFlowPyrLKInitAlloc_8u_C1R(&flow, (RoiSize){W, H}, WIN, 0);
  if (st != StatusOk) return fail("optical-flow state", st);
  st = pxliOpticalFlowPyrLK_8u_C1R(pyr1, pyr2, prev, next, status, error, N, WIN, pyr1->level, 30,
                                   0.01f, flow);
  pxliOpticalFlowPyrLKFree_8u_C1R(flow);
  if (st != StatusOk) return fail("optical flow", st);

  int tracked = 0;
  double worst = 0;
  for (int p = 0; p < W * H; ++p) rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = frame1[p];
  for (int k = 0; k < N; ++k) {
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

  FILE* f = fopen(out, "wb");
  if (!f) {
    perror(out);
    return 1;
  }
  fprintf(f, "P6\n%d %d\n255\n", W, H);
  const size_t written = fwrite(rgb, 1, sizeof rgb, f);
  if (fclose(f) != 0 || written != sizeof rgb) {
    perror(out);
    return 1;
  }
  char cwd[4096];
  const char* dir = out[0] == '/' ? "" : getcwd(cwd, sizeof cwd);
  printf("tracked %d of %d points moving by (%.1f, %.1f); largest error %.3f pixel\n", tracked, N,
         SHIFT_X, SHIFT_Y, worst);
  printf("picture of the tracks: %s%s%s (%d x %d PPM)\n", dir ? dir : "", dir && dir[0] ? "/" : "",
         out, W, H);
  return tracked == N && worst < 0.1 ? 0 : 1;
}
