// The work buffer and the two schedules of the grey-level reconstruction:
// the serial one (a downward and an upward scan, then alternating
// change-tracking scans until one changes nothing) and the two-thread one
// that splits the rows at a seam row. Each reports how much it iterated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/align.h"
#include "core/team.h"
#include "core/threads.h"
#include "morphology/reconstruct/reconstruct_kernels.h"

namespace pxl::recon {

// The work buffer: four row buffers of w elements on 32-byte boundaries,
// then one flag byte per row starting one byte after the next boundary (so
// that the bytes of rows -1 and h lie inside the buffer).
template <class T>
struct Work {
  T* rows[4];
  uint8_t* flags;
  Work(uint8_t* pBuffer, int w) {
    uint8_t* p = alignUpPtr(pBuffer, 32);
    for (T*& r : rows) {
      r = reinterpret_cast<T*>(p);
      p = alignUpPtr(p + sizeof(T) * static_cast<size_t>(w), 32);
    }
    flags = p + 1;
  }
};

// The images and kernels of one call; rows addressed in 64 bits.
template <class T>
struct Call {
  const T* mask;
  int maskStep;  // elements
  T* img;
  int imgStep;  // elements
  int w, h;
  KernelSet<T> k;
  Work<T> work;
  const T* maskRow(int r) const { return mask + static_cast<ptrdiff_t>(r) * maskStep; }
  T* imgRow(int r) const { return img + static_cast<ptrdiff_t>(r) * imgStep; }
  void down(int start, int end, int first, T* buf) const {
    k.down(maskRow(start), maskStep, imgRow(start), imgStep, w, start, end, first, buf);
  }
  void up(int start, int end, int first, T* buf) const {
    k.up(maskRow(start), maskStep, imgRow(start), imgStep, w, start, end, first, buf);
  }
  int downCheck(int start, int end, int mode, T* buf, T* wide) const {
    return k.downCheck(maskRow(start), maskStep, imgRow(start), imgStep, w, start, end, mode,
                       work.flags, buf, wide);
  }
  int upCheck(int start, int end, int mode, T* buf, T* wide) const {
    return k.upCheck(maskRow(start), maskStep, imgRow(start), imgStep, w, start, end, mode,
                     work.flags, buf, wide);
  }
};

// Steps down once an upward scan changed more than 0.9 times the rows of
// the downward scan before it.
inline bool upwardDominates(int U, int D) {
  return static_cast<double>(U) > 0.9 * static_cast<double>(D);
}

// Returns the number of scans (kernel calls) it made.
template <class T>
int serialSchedule(const Call<T>& c) {
  T* const* rb = c.work.rows;
  for (int r = 0; r < c.h; ++r) c.work.flags[r] = 1;
  int scans = 1;
  c.down(0, c.h, 1, rb[0]);
  if (c.h >= 2) c.up(c.h - 2, -1, 0, rb[1]), ++scans;
  int mode = 2;
  for (;;) {
    const int D = c.downCheck(0, c.h, mode, rb[0], rb[2]);
    ++scans;
    if (D == 0) break;
    const int U = c.upCheck(c.h - 1, -1, mode, rb[0], rb[3]);
    ++scans;
    if (upwardDominates(U, D)) mode -= 2;
    if (U == 0) break;
  }
  return scans;
}

// The seam row mid (thread 0 alone, between barriers): combined with the
// rows above and below (widened when 8-connected), then swept left to right
// and right to left. With tracking, whether it changed goes into its flag
// and those of its two neighbours.
template <class R, class T, bool Eight>
void seamUpdate(const Call<T>& c, int mid, bool track) {
  using Comb = typename R::Comb;
  T* const* rb = c.work.rows;
  T* seam = c.imgRow(mid);
  const T* mask = c.maskRow(mid);
  const T* above = neighbourRow<R, T, Eight>(c.imgRow(mid - 1), rb[2], c.w);
  const T* below = neighbourRow<R, T, Eight>(c.imgRow(mid + 1), rb[3], c.w);
  if (!track) {
    pxl::minmax::rowExt<Comb>(above, seam, seam, c.w);
    pxl::minmax::rowExt<Comb>(below, seam, seam, c.w);
    runPass<R, T, true>(seam, seam, mask, c.w);
    runPass<R, T, false>(seam, seam, mask, c.w);
    return;
  }
  pxl::minmax::rowExt<Comb>(above, seam, rb[0], c.w);
  pxl::minmax::rowExt<Comb>(below, rb[0], rb[0], c.w);
  bool changed = runPass<R, T, true>(rb[0], seam, mask, c.w);
  changed |= runPass<R, T, false>(seam, seam, mask, c.w);
  uint8_t* f = c.work.flags;
  f[mid] = changed;
  f[mid - 1] |= f[mid];
  f[mid + 1] |= f[mid];
}

// Two threads, rows 0 .. mid-1 and mid+1 .. h-1, the seam row mid between
// them. Returns the number of iterations of its loop, or 0 when the runtime
// granted a single thread (nothing was done; the serial schedule runs
// instead).
template <class R, class T, bool Eight>
int twoThreadSchedule(const Call<T>& c) {
  T* const* rb = c.work.rows;
  const int h = c.h, mid = h / 2;
  bool done = false;
  int rounds = 0;
  int mode = 2, D = 0, U = 1;
  int c0 = 0, c1 = 0, c2 = 0, c3 = 0;
  pxl::inMeetingTeam(pxl::teamRequest(2), [&](int id, int team, const pxl::Meeting& meet) {
    if (team < 2) return;
    if (id == 0) {
      done = true;
      c.down(0, mid, 1, rb[0]);
    } else {
      c.up(h - 1, mid, 1, rb[1]);
    }
    meet.wait();
    if (id == 0) seamUpdate<R, T, Eight>(c, mid, false);
    meet.wait();
    if (id == 0)
      c.up(mid - 1, -1, 0, rb[1]);
    else
      c.down(mid + 1, h, 0, rb[0]);
    meet.wait();
    while (U != 0) {
      meet.wait();
      if (id == 0)
        c0 = c.downCheck(0, mid, mode, rb[0], rb[2]);
      else
        c1 = c.upCheck(h - 1, mid, mode, rb[1], rb[3]);
      meet.wait();
      if (id == 0) {
        seamUpdate<R, T, Eight>(c, mid, true);
        D = c0 + c1 + (c.work.flags[mid] != 0 ? 1 : 0);
      } else {
        c2 = 0;
        c3 = 0;
      }
      meet.wait();
      if (id == 0) {
        if (D != 0) c2 = c.upCheck(mid - 1, -1, mode - 1, rb[0], rb[2]);
        c0 = 0;
      } else {
        if (D != 0) c3 = c.downCheck(mid + 1, h, mode - 1, rb[1], rb[3]);
        c1 = 0;
      }
      meet.wait();
      if (id == 0) {
        ++rounds;
        U = c2 + c3;
        if (upwardDominates(U, D))
          mode -= 2;
        else if (mode == 0)
          mode = -2;
      }
      meet.wait();
    }
  });
  return done ? rounds : 0;
}

}  // namespace pxl::recon
