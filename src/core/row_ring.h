// The row-ring engine of every two-pass filter that works down a band of rows:
// a row operation turns source rows into filtered rows kept in a ring, a
// column operation combines windows of filtered rows into destination rows,
// a strip at a time. The engine owns the ring, the window of row pointers
// each column call gets and every border case of the rows above and below
// the band; a family supplies only its two operations, its constant row and
// its strip size.
//
// Output row y's window is filtered rows y - above .. y + below. Rows of the
// band, and rows beyond it on a side whose in-memory flag is set, are
// filtered once each into the ring. Every other window row stands for the
// row the border rule names (BandRows::sourceOf): the constant row, a row
// already in the ring (replicate, mirrors), or a row filtered into a border
// row of its own (wrap, which reads the image's other end). Since a filtered
// row depends on its source row alone, a stand-in row has the bits of the
// row it names, whichever way it is made.
//
// A family F has:
//   void rows(int64_t y, Row** dst, int count);  filters band rows y ..
//       y + count - 1 (y may lie outside the band where memory holds it)
//       into dst[0] .. dst[count - 1];
//   void constant(Row* row);                      the filtered row of the
//       border value;
//   void columns(Row* const* window, int64_t y, int count);  writes
//       destination rows y .. y + count - 1, window entry i holding filtered
//       row y - above + i.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/border_index.h"

namespace pxl {

// The rows of one band and the rule for the rows around it.
struct BandRows {
  int64_t height;       // rows of the band, >= 1
  int type;             // vertical border type 0..4
  int inMemory;         // kBeforeInMemory / kAfterInMemory: rows above / below are read in place
  int64_t first;        // the band's first row in the image
  int64_t imageHeight;  // the image's rows (the wrap border reads the image, not the band)
  // A mirror whose one reflection leaves a band shorter than the window
  // reads on into the far side when that side is open (else it bounces
  // between the band's ends).
  bool mirrorIntoOpenSide = true;

  static constexpr int64_t kConstant = INT64_MIN;

  bool openAbove() const { return (inMemory & kBeforeInMemory) != 0; }
  bool openBelow() const { return (inMemory & kAfterInMemory) != 0; }
  // Open sides that meet a neighbouring band of the same image, rather
  // than rows the caller opened beyond it.
  bool seamAbove() const { return openAbove() && first > 0; }
  bool seamBelow() const { return openBelow() && first + height < imageHeight; }

  // The band row (counted from the band's first row) whose filtered values
  // stand for row y, or kConstant.
  int64_t sourceOf(int64_t y) const {
    if (y >= 0 && y < height) return y;
    if (inMemory & (y < 0 ? kBeforeInMemory : kAfterInMemory)) return y;
    if (type == 0) return kConstant;
    if (type == 2) return floorMod(first + y, imageHeight) - first;
    return borderIndex(y, height, type, mirrorIntoOpenSide ? inMemory : 0);
  }
};

struct RingShape {
  int above, below;  // window rows above and below each output row
  int strip;         // output rows per column call, >= 1
  // The rows whose windows reach below the band go in column calls of
  // their own (kernels that pair rows then pair them as they always have).
  bool lastRowsApart;

  int ringRows() const { return strip + above + below; }
};

// Work memory: strip + above + below window entries and ring rows, and
// above + below border rows (above's first, then below's).
template <class Row>
struct RingMemory {
  Row** window;
  Row* ring;
  int64_t ringStride;  // elements from one ring row to the next
  Row* border;
  int64_t borderStride;
};

template <class Row, class Family>
class RowRing {
 public:
  RowRing(const BandRows& band, const RingShape& shape, const RingMemory<Row>& mem, Family& f)
      : band_(band),
        shape_(shape),
        mem_(mem),
        f_(f),
        R_(shape.ringRows()),
        lo_(band.openAbove() ? -shape.above : 0),
        hi_(band.openBelow() ? band.height + shape.below : band.height) {}

  void run() {
    prepareBorderRows();
    const int64_t H = band_.height, S = shape_.strip;
    const int64_t tail = shape_.lastRowsApart ? shape_.below : 0;
    int64_t s = 0;
    for (; H - s >= S + tail; s += S) strip(s, static_cast<int>(S));
    if (H - s > tail) {
      strip(s, static_cast<int>(H - s - tail));
      s = H - tail;
    }
    for (; s < H; s += S) strip(s, static_cast<int>(std::min(S, H - s)));
  }

 private:
  Row* ringRow(int64_t y) const { return mem_.ring + mem_.ringStride * ((y - lo_) % R_); }
  // Border row of window row y outside the band: above's from y = -above.
  Row* borderRow(int64_t y) const {
    const int64_t i = y < 0 ? shape_.above + y : shape_.above + (y - band_.height);
    return mem_.border + mem_.borderStride * i;
  }
  void filterOne(int64_t src, Row* dst) { f_.rows(src, &dst, 1); }

  // Rows that never change: the constant rows, and the wrapped rows, which
  // come from the image's other end and never from the ring.
  void prepareBorderRows() {
    for (int side = 0; side < 2; ++side) {
      const bool open = side == 0 ? band_.openAbove() : band_.openBelow();
      const int count = side == 0 ? shape_.above : shape_.below;
      if (open || count == 0) continue;
      const int64_t y0 = side == 0 ? -count : band_.height;
      if (band_.type == 0) f_.constant(borderRow(y0));
      if (band_.type == 2)
        for (int64_t y = y0; y < y0 + count; ++y) filterOne(band_.sourceOf(y), borderRow(y));
    }
  }

  // Output rows s .. s + count - 1, from window rows top .. bottom - 1.
  void strip(int64_t s, int count) {
    const int64_t top = s - shape_.above, bottom = s + count + shape_.below;
    Row** w = mem_.window;
    for (int64_t y = top; y < bottom; ++y) {
      Row*& e = w[y - top];
      if (y >= lo_ && y < hi_) {
        e = ringRow(y);
        continue;
      }
      const int64_t src = band_.sourceOf(y);
      if (src == BandRows::kConstant) {
        e = borderRow(y < 0 ? -shape_.above : band_.height);
      } else if (band_.type != 2 && src >= top && src < bottom && src >= lo_ && src < hi_) {
        e = ringRow(src);
      } else {
        e = borderRow(y);
        // Wrapped rows are in place; a mirror reaching past the window
        // (windows longer on one side) filters its row here.
        if (band_.type != 2) filterOne(src, e);
      }
    }
    const int64_t last = std::min(bottom, hi_);
    if (last > next_) {
      f_.rows(next_, w + (next_ - top), static_cast<int>(last - next_));
      next_ = last;
    }
    f_.columns(w, s, count);
  }

  const BandRows band_;
  const RingShape shape_;
  const RingMemory<Row> mem_;
  Family& f_;
  const int64_t R_, lo_, hi_;
  int64_t next_ = lo_;  // the first row not yet filtered
};

template <class Row, class Family>
void runRowRing(const BandRows& band, const RingShape& shape, const RingMemory<Row>& mem,
                Family& f) {
  RowRing<Row, Family>(band, shape, mem, f).run();
}

}  // namespace pxl
