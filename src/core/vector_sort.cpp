#include "core/vector_sort.h"

#include <utility>

namespace {

struct Range {
  double* first;
  double* last;
};

// Moves every NaN behind the numbers, so that the quicksort below only ever
// compares numbers (a NaN makes its trims return a range as long as the one
// partitioned). Returns the number of numbers.
long gatherNaNsAtEnd(double* v, long n) {
  long i = 0, j = n - 1;
  for (;;) {
    while (i <= j && v[i] == v[i]) ++i;
    while (j > i && v[j] != v[j]) --j;
    if (i >= j) return i;
    std::swap(v[i], v[j]);
  }
}

// n - 1 passes: the running maximum (replaced only by a strictly greater
// element) goes to the current last place.
void selectionByMaximum(double* first, double* last) {
  for (; last > first; --last) {
    double* maxAt = first;
    for (double* p = first + 1; p <= last; ++p)
      if (*p > *maxAt) maxAt = p;
    const double m = *maxAt;
    *maxAt = *last;
    *last = m;
  }
}

void quicksort(double* v, long n) {
  // The smaller range is always worked on first, so fewer than 32 ranges are
  // ever pending for any 32-bit length.
  Range pending[32];
  int top = 0;
  Range cur{v, v + n - 1};
  for (;;) {
    const long count = cur.last - cur.first + 1;
    if (count <= 9) {
      selectionByMaximum(cur.first, cur.last);
      if (top == 0) return;
      cur = pending[--top];
      continue;
    }
    double* const first = cur.first;
    double* const last = cur.last;
    double* const mid = first + count / 2;
    if (*first > *last) std::swap(*first, *last);
    if (*mid > *last) std::swap(*mid, *last);
    if (*first > *mid) std::swap(*first, *mid);
    const double pivot = *mid;

    double* i = first + 1;
    double* j = last;
    for (;;) {
      while (i < j && pivot >= *i) ++i;
      if (i < j)
        while (j > i && *j > pivot) --j;
      if (!(i < j)) break;
      std::swap(*i, *j);
      ++i;
      --j;
    }
    while (i > first && *i >= pivot) --i;
    while (j < last && pivot >= *j) ++j;

    const Range left{first, i}, right{j, last};
    const long nLeft = i - first + 1, nRight = last - j + 1;
    if (nLeft < nRight) {
      if (nLeft == 1) {
        cur = right;
      } else {
        pending[top++] = right;
        cur = left;
      }
    } else {
      if (nRight == 1) {
        cur = left;
      } else {
        pending[top++] = left;
        cur = right;
      }
    }
  }
}

}  // namespace

StatusCode pxlsSortAscend_64f_I(double* pSrcDst, int len) {
  if (!pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  if (len == 1) return StatusOk;
  const long numbers = gatherNaNsAtEnd(pSrcDst, len);
  if (numbers > 1) quicksort(pSrcDst, numbers);
  return StatusOk;
}
