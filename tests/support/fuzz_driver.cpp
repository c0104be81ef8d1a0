/*
 * Draws the arguments of one fuzzed call and judges what the call did with them. A Call first
 * draws a shared scene from its seed; the argument kinds turn scene values into images, arrays,
 * sizes and codes, so that arguments drawn separately agree on one region. While drawing, a kind
 * can record a refusal, a snapshot of the bytes it hands out, a later check or a log note. The
 * order matters: draw the arguments, beforeCall, the call, then verify, which weighs the status
 * against those records. Buffers live until the Call is destroyed.
 */
#include "support/fuzz_driver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "support/fake_core.h"

namespace pxlfuzz {

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

// %g prints at most six significant digits, so even -1.79769e+308, inf or nan fits the 32 bytes.
std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

// The list is spelled out because verify complains about a status missing from it; a status newly
// added to the library has to be added here too.
bool isLibraryStatus(StatusCode s) {
  switch (s) {
    case StatusOk:
    case StatusCountOverflow:
    case StatusBadArgument:
    case StatusBadSize:
    case StatusRangeReversed:
    case StatusNullPointer:
    case StatusNoMemory:
    case StatusOutOfRange:
    case StatusBadDataType:
    case StatusBadStep:
    case StatusBadMaskSize:
    case StatusBadAnchor:
    case StatusBadChannelOfInterest:
    case StatusBadChannelCount:
    case StatusBadMetric:
    case StatusStepNotElementMultiple:
    case StatusModeNotSupported:
    case StatusWarnNegativeSqrt:
    case StatusWarnDivisionByZero:
    case StatusWarnSizeOverflow:
    case StatusWarnAsymmetricKernel: return true;
    default: return false;
  }
}

// Draws the whole scene, including values the row under test may not use. Adding or reordering a
// draw therefore changes what an existing seed produces. The bad flags only mark a value; the kind
// that passes it on lodges the refusal, so a bad value that the export does not receive is not
// held against it.
Call::Call(uint32_t seed) : gen_(seed) {
  auto dim = [&](bool& bad) {
    int r = pick(0, 99);
    // About 4% of sides are below 1. The flag is set and never cleared, so one bad side is enough
    // to mark the region whichever side is drawn first.
    if (r < 4) return bad = true, pick(-2, 0);
    if (r < 80) return pick(1, 24);
    if (r < 95) return pick(25, 120);
    return pick(121, 300);
  };
  s.roi.width = dim(s.roiBad);
  s.roi.height = dim(s.roiBad);
  if (chance(85)) {
    // The first form gives odd lengths 3 to 15, the second any length from 1 to 15.
    s.ksize = chance(50) ? 2 * pick(1, 7) + 1 : pick(1, 15);
  } else {
    s.ksize = oneOf({-2, -1, 0, 16, 31, 33, 64});
  }
  // Of the unusual lengths, just -2, -1 and 0 are bad; 16, 31, 33 and 64 are legal but rare.
  s.ksizeBad = s.ksize < 1;
  // There is no bad flag for the anchor: the Anchor kind passes even -1 or 1000 without a refusal,
  // so verify accepts success as well as an error. The inner max keeps the range ordered when
  // ksize is below 1.
  s.anchor = chance(85) ? pick(0, std::max(s.ksize - 1, 0)) : oneOf({-1, s.ksize, 1000});
  s.maskBad = !chance(85);
  s.mask = s.maskBad ? oneOf({0, 3, 5, 35, 53, -33, 77}) : oneOf({33, 55});
  // The border mix is 60% plain types 0 to 4, 15% in-memory, 17% a type with flag bits above it
  // (type 2 with flags 5 gives 0x52) and 8% odd codes. None of them is refused, as the scene keeps
  // no flag for borders.
  int r = pick(0, 99);
  if (r < 60)
    s.border = pick(0, 4);
  else if (r < 75)
    s.border = BorderInMemory;
  else if (r < 92)
    s.border = pick(0, 4) | (pick(1, 15) << 4);
  else
    s.border = oneOf({5, 7, -1, 8, 0x100, 0x16});
  s.countBad = !chance(85);
  s.count = s.countBad ? oneOf({0, -1, INT_MIN}) : pick(1, 40);
  s.coiBad = !chance(85);
  s.coi = s.coiBad ? oneOf({0, 4, -1}) : pick(1, 3);
  s.normBad = !chance(85);
  s.norm = s.normBad ? oneOf({3, -1, 100}) : pick(0, 2);
  s.chamferBad = !chance(85);
  s.chamfer = s.chamferBad ? oneOf({0, 1, 4, 7, -3}) : oneOf({3, 5});
  s.rect = {pick(0, 4), pick(0, 4), pick(1, 6), pick(1, 6)};
  // integralShape refuses a tilted window when x - y is below the height. Adding y + height makes
  // the difference at least the height: x 2, y 3, height 4 becomes x 9, and 9 - 3 = 6 passes.
  if (chance(50)) s.rect.x += s.rect.y + s.rect.height;  // a window the tilted forms take
  if (!chance(88)) {
    s.rectBad = true;
    switch (pick(0, 4)) {
      case 0: s.rect.x = -1; break;
      case 1: s.rect.y = -1; break;
      case 2: s.rect.width = 0; break;
      case 3: s.rect.height = 0; break;
      default: s.rect.width = -3; break;
    }
  }
  s.delta = {oneOf({0.5f, 1.f, 1.5f, 3.f}), oneOf({3.14159265f / 180, 0.02f, 0.05f, 0.1f, 0.7f})};
  if (!chance(88)) {
    s.deltaBad = true;
    // The value is copied because oneOf returns a reference into its list, which is gone at the
    // end of the statement.
    float bad = oneOf({0.f, -1.f, kNan});
    if (chance(50))
      s.delta.rho = bad;
    else
      s.delta.theta = bad;
  }
  s.maskSize = {pick(1, 7), pick(1, 7)};
  if (!chance(90)) {
    s.maskSizeBad = true;
    (chance(50) ? s.maskSize.width : s.maskSize.height) = oneOf({0, -1, INT_MIN});
  }
  // A bad side counts as 1, so there is at least one value. extentOf computes the same product for
  // Extent::Mask, and Arr indexes maskValues up to it; the two formulas must stay in step.
  s.maskValues.resize(static_cast<size_t>(std::max(s.maskSize.width, 1)) *
                      std::max(s.maskSize.height, 1));
  const int members = pick(0, 3);  // none, sparse, dense, full
  // With members 0 no draw passes, with 1 a third do, with 2 two thirds, and 3 skips the test. A
  // chosen member is usually 1, otherwise a value from -300 to 300, which can itself be 0.
  for (double& v : s.maskValues)
    v = members == 3 || pick(0, 2) < members ? (chance(80) ? 1 : pick(-300, 300)) : 0;
  s.anchorPt = {pick(0, std::max(s.maskSize.width, 1) - 1),
                pick(0, std::max(s.maskSize.height, 1) - 1)};
  // The 7 lies outside even the widest mask, since sides stop at 7 and the last index is then 6.
  if (!chance(90)) {
    s.anchorPtBad = true;
    (chance(50) ? s.anchorPt.x : s.anchorPt.y) = oneOf({-1, 7, INT_MAX});
  }
  s.win = {pick(1, 12), pick(1, 12)};
  if (!chance(92)) {
    s.winBad = true;
    (chance(50) ? s.win.width : s.win.height) = oneOf({0, -1});
  }
  s.rate = chance(50) ? 2.f : static_cast<float>(real(1.05, 4));
  if (!chance(90)) {
    s.rateBad = true;
    s.rate = oneOf({1.f, 0.5f, 10.5f, -2.f, kNan});
  }
  note("roi " + std::to_string(s.roi.width) + "x" + std::to_string(s.roi.height) + " k " +
       std::to_string(s.ksize) + " anchor " + std::to_string(s.anchor) + " mask " +
       std::to_string(s.mask) + " border " + std::to_string(s.border) + " |");
}

Call::~Call() {
  // Cleanups run newest first, and before the members are destroyed, so a cleanup can still use
  // the guarded buffers.
  for (auto it = cleanups_.rbegin(); it != cleanups_.rend(); ++it) (*it)();
}

// Needs lo <= hi, as the standard distribution is undefined otherwise. The standard does not fix
// the distribution's algorithm, so a seed may draw other values under another standard library.
int Call::pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
bool Call::chance(int percent) { return pick(0, 99) < percent; }
double Call::real(double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(gen_);
}

uint8_t* Call::buffer(size_t bytes, GuardedBuffer::Tight tight) {
  // Buffers are held through pointers, so a GuardedBuffer stays in place when the vector grows and
  // the addresses handed out earlier remain valid.
  buffers_.push_back(std::make_unique<GuardedBuffer>(bytes, tight));
  return buffers_.back()->data();
}

void Call::watch(const uint8_t* base, size_t bytes, Role role, std::vector<uint8_t> inside,
                 const char* what) {
  // The bytes are copied now, so a buffer has to be filled before it is watched, or the filling
  // itself would count as a write. A non-empty inside needs one entry per watched byte, and what
  // is kept as a bare pointer, so it must outlive the Call.
  watched_.push_back(
      {base, std::vector<uint8_t>(base, base + bytes), std::move(inside), role, what});
}

void Call::refuse(const std::string& why) {
  refusals_ += why;
  refusals_ += "; ";
}

void Call::beforeCall() {
  // Armed after the arguments are drawn, so that the size queries and state constructors run by
  // the kinds do not use up the failure. No refusal is recorded: a call that succeeds anyway is
  // accepted.
  if (chance(4)) {
    int n = pick(0, 2);
    fakecore::failAllocationAfter(n);
    note("| allocation " + std::to_string(n) + " fails");
  }
}

std::string Call::verify(StatusCode status) {
  // Resets the setting made by beforeCall before the recorded checks run, because those may enter
  // the library again, as NewState's does to release a state.
  fakecore::failAllocationAfter(-1);
  status_ = status;
  std::string out;
  if (!isLibraryStatus(status)) out += "status " + std::to_string(status) + " is no library code; ";
  // A status of 0 or more counts as acceptance, a negative one as an error. The refusal texts
  // already end in a separator.
  if (status >= 0 && !refusals_.empty())
    out += "status " + std::to_string(status) + " accepts " + refusals_;
  for (const Watched& w : watched_) {
    // Holds the index of the first offending byte; SIZE_MAX means none was found, so one buffer
    // gives at most one complaint.
    size_t changed = SIZE_MAX;
    bool outside = false;
    for (size_t i = 0; i < w.before.size(); ++i) {
      if (w.base[i] == w.before[i]) continue;
      if (w.role == Role::In) {
        changed = i;
        break;
      }
      if (status < 0) {
        changed = i;
        break;
      }
      // An empty map lets the call write the whole buffer. This is reached with a non-negative
      // status and a writable role only, the cases above having stopped at the first change.
      if (!w.inside.empty() && !w.inside[i]) {
        changed = i;
        outside = true;
        break;
      }
    }
    if (changed == SIZE_MAX) continue;
    out += std::string(w.what) + (w.role == Role::In ? " input" : "") + " byte " +
           std::to_string(changed) + (outside ? " outside the region" : "") +
           " written with status " + std::to_string(status) + "; ";
  }
  // These run even when complaints already exist, since a check may also do work: NewState's frees
  // the state that the call created.
  for (auto& check : checks_) out += check(status);
  if (!out.empty()) out += "[drawn: " + log_ + "]";
  return out;
}

// ---- Images -----------------------------------------------------------------

namespace {

// Takes one mode and one seed from the call's generator, then makes the bytes with a generator of
// its own, so the size of a buffer does not shift the draws that follow.
void fillImageBytes(Call& c, uint8_t* p, size_t bytes) {
  int mode = c.pick(0, 3);
  std::mt19937 gen(static_cast<uint32_t>(c.pick(0, INT_MAX)));
  for (size_t i = 0; i < bytes; ++i) {
    uint32_t v = gen();
    switch (mode) {
      case 0: p[i] = static_cast<uint8_t>(v); break;                              // any bytes
      // About one byte in 32 gets a random value; the rest are 0.
      case 1: p[i] = (v & 31) == 0 ? static_cast<uint8_t>(v >> 8) : 0; break;     // sparse
      // About one byte in eight is 0. Setting the lowest bit keeps the others from being 0 by
      // chance: 0x40 becomes 0x41.
      case 2: p[i] = (v & 7) == 0 ? 0 : static_cast<uint8_t>(v >> 8) | 1; break;  // few zeros
      default: p[i] = static_cast<uint8_t>(v & 3); break;                         // small values
    }
  }
}

}  // namespace

// Gives the header's templates, such as makeForeground, access to the file-local filler.
void fillFrame(Call& c, uint8_t* p, size_t bytes) { fillImageBytes(c, p, bytes); }

ImageArg drawImage(Call& c, const ImageShape& sh, Call::Role role, const char* what) {
  // A refused size is raised to 1 so that real memory still backs the pointer; the size passed to
  // the export stays as drawn.
  const int w = std::max(sh.width, 1), h = std::max(sh.height, 1), m = sh.margin;
  const int px = sh.channels * sh.elem;
  const int64_t rb = static_cast<int64_t>(w) * px;
  // One row in memory with margins and extra columns. Ten 4-byte pixels with margin 2 give rb 40
  // and full 56.
  const int64_t full = static_cast<int64_t>(w + 2 * m + sh.beyond) * px;
  int64_t step;
  int r = c.pick(0, 99);
  if (r < 60) {
    step = full + sh.elem * c.pick(0, 3);
  } else if (r < 70) {
    // For one-byte elements every step is a whole number of elements, so this only adds 1 to 5
    // bytes of padding. It is not refused in either case.
    step = full + (sh.elem > 1 ? c.pick(1, sh.elem - 1) : c.pick(1, 5));  // not whole elements
  } else if (r < 76) {
    // The result is shorter than the region's own row, not just shorter than the row with margins.
    // The refusal is recorded only for exports that test the step.
    step = rb - c.pick(1, sh.elem);
    if (sh.stepChecked) c.refuse(std::string(what) + " step below a row");
  } else if (r < 79) {
    step = 0;
    if (sh.stepChecked) c.refuse(std::string(what) + " step 0");
  } else if (r < 84) {
    step = -(full + sh.elem * c.pick(0, 2));
    if (sh.stepChecked) c.refuse(std::string(what) + " negative step");
  } else {
    step = full;
  }
  // The spacing used for allocation never falls below a full row, so a short or zero step still
  // gets a buffer for all the rows.
  const int64_t stride = std::max<int64_t>(step < 0 ? -step : step, full);
  const int rows = h + 2 * m + sh.beyond;
  // The last row has no padding after it, which puts its end at the end of the buffer. Width 10,
  // height 5 and step 12 with one-byte pixels give 12 * 4 + 10 = 58 bytes.
  const size_t bytes = static_cast<size_t>(stride * (rows - 1) + full);
  uint8_t* base = c.buffer(bytes);
  fillImageBytes(c, base, bytes);
  // With a negative step the region's row 0 has the highest address and later rows go down. Height
  // 5 and margin 2 give 9 rows: row 0 sits at 6 and row 4 at 2, with two margin rows on each side.
  const int64_t firstRow = step < 0 ? rows - 1 - m - sh.beyond : m;
  uint8_t* first = base + stride * firstRow + static_cast<int64_t>(m) * px;
  std::vector<uint8_t> inside;
  if (role != Call::Role::In) {
    // Marks just the region's pixels, so a write into margins or row padding is reported even when
    // the call succeeds.
    inside.assign(bytes, 0);
    for (int y = 0; y < h; ++y) {
      int64_t at = (first - base) + step * y;
      for (int64_t i = 0; i < rb; ++i)
        if (at + i >= 0 && at + i < static_cast<int64_t>(bytes)) inside[at + i] = 1;
    }
  }
  c.watch(base, bytes, role, std::move(inside), what);
  c.note(std::string(what) + " step " + std::to_string(step));
  // Null is chosen after the buffer is watched, and the drawn step is still passed along with it.
  if (sh.nullable && c.chance(4)) {
    c.refuse(std::string("null ") + what);
    c.note("(null)");
    return {nullptr, static_cast<int>(step)};
  }
  return {first, static_cast<int>(step)};
}

ImageShape integralShape(Call& c, bool tilted, int elem) {
  const ImageRect r = c.s.rect;
  const int x = std::max(r.x, 0), y = std::max(r.y, 0);
  const int w = std::max(r.width, 1), h = std::max(r.height, 1);
  const int W = std::max(c.s.roi.width, 1), H = std::max(c.s.roi.height, 1);
  // Checked here because the Rect kind refuses only windows flagged bad, while this limit belongs
  // to the tilted form. With x 2, y 1 and height 3 the difference 1 is below 3, so the window is
  // refused.
  if (tilted && r.x - r.y < r.height) c.refuse("tilted window left of column 0");
  ImageShape sh;
  sh.elem = elem;
  if (tilted) {
    sh.width = x + y + w + h + W - 1;
    sh.height = x + y + w + h + H;
  } else {
    // The last output column W - 1 reaches cell W - 1 + x + w, so one more than that is needed: W
    // 10, x 2, w 3 give last index 14 and 15 columns.
    sh.width = W + x + w;
    sh.height = H + y + h;
  }
  return sh;
}

uint8_t** drawRows(Call& c, int rows, int rowBytes, Call::Role role) {
  rows = std::max(rows, 1);
  rowBytes = std::max(rowBytes, 1);
  // The pointer table has its own guarded buffer, apart from the pixels, and is watched as input
  // even for destinations: the call may write through the pointers but not change them.
  auto** ptrs = reinterpret_cast<uint8_t**>(c.buffer(sizeof(uint8_t*) * rows));
  uint8_t* img = c.buffer(static_cast<size_t>(rows) * rowBytes);
  fillImageBytes(c, img, static_cast<size_t>(rows) * rowBytes);
  for (int i = 0; i < rows; ++i) ptrs[i] = img + static_cast<size_t>(i) * rowBytes;
  c.watch(img, static_cast<size_t>(rows) * rowBytes, role, {}, "rows");
  c.watch(reinterpret_cast<uint8_t*>(ptrs), sizeof(uint8_t*) * rows, Call::Role::In, {},
          "row pointers");
  if (c.chance(3)) {
    c.refuse("null row pointers");
    return nullptr;
  }
  return ptrs;
}

// ---- Arrays and values --------------------------------------------------------------

int extentOf(const Call& c, Extent e) {
  // The result can be 0 or negative for a bad scene value; Arr then allocates one element and
  // fills none. A chamfer length of 5 has three step costs, 3 and the refused lengths have two.
  switch (e) {
    case Extent::Width: return c.s.roi.width;
    case Extent::Count: return c.s.count;
    case Extent::Kernel: return c.s.ksize;
    case Extent::Two: return 2;
    case Extent::Three: return 3;
    case Extent::Chamfer: return c.s.chamfer == 5 ? 3 : 2;
    case Extent::Mask: return std::max(c.s.maskSize.width, 1) * std::max(c.s.maskSize.height, 1);
  }
  return 1;
}

uint8_t* drawArray(Call& c, size_t bytes, Call::Role role, bool nullable, const char* what,
                   const std::function<void(uint8_t*)>& fill) {
  uint8_t* p = c.buffer(bytes);
  fillImageBytes(c, p, bytes);
  // Runs over random bytes, so whatever fill leaves alone stays random, and runs before watch so
  // that the snapshot holds the final contents.
  if (fill) fill(p);
  c.watch(p, bytes, role, {}, what);
  if (nullable && c.chance(3)) {
    c.refuse(std::string("null ") + what);
    return nullptr;
  }
  return p;
}

void fillValues(Call& c, float* v, int n) {
  for (int i = 0; i < n; ++i)
    v[i] = c.chance(95) ? static_cast<float>(c.real(-10, 10))
                        : c.oneOf({0.f, kInf, -kInf, kNan, 1e30f});
}
void fillValues(Call& c, int32_t* v, int n) {
  for (int i = 0; i < n; ++i)
    v[i] = c.chance(95) ? c.pick(-100, 100) : c.oneOf({INT_MIN, INT_MAX, 0});
}
void fillValues(Call& c, HoughLinePolar* v, int n) {
  for (int i = 0; i < n; ++i)
    v[i] = {static_cast<float>(c.real(-300, 300)), static_cast<float>(c.real(-0.5, 3.6))};
}

// Each cost is drawn separately, and one bad cost is enough to record a refusal for the call.
void drawMetrics(Call& c, float* m, int n) {
  for (int i = 0; i < n; ++i) {
    if (c.chance(95)) {
      m[i] = static_cast<float>(c.real(0.3, 4));
    } else {
      m[i] = c.oneOf({0.f, -1.f, kNan});
      c.refuse("step cost " + num(m[i]));
    }
  }
}
void drawMetrics(Call& c, int32_t* m, int n) {
  for (int i = 0; i < n; ++i) {
    if (c.chance(95)) {
      m[i] = c.pick(1, 12);
    } else {
      m[i] = c.oneOf({0, -1, INT_MIN});
      c.refuse("step cost " + std::to_string(m[i]));
    }
  }
}

uint8_t* drawSlot(Call& c, size_t bytes, bool optional, const char* what) {
  uint8_t* p = c.buffer(bytes);
  fillImageBytes(c, p, bytes);
  c.watch(p, bytes, Call::Role::Out, {}, what);
  // The random bytes act as the canary: watched as output, they must survive an error. An optional
  // slot is null far more often, and without a refusal.
  if (c.chance(optional ? 30 : 4)) {
    if (!optional) c.refuse(std::string("null ") + what);
    return nullptr;
  }
  return p;
}

std::tuple<int*> SizeOut::operator()(Call& c) const {
  auto* p = reinterpret_cast<int*>(drawSlot(c, sizeof(int), false, "buffer size"));
  if (p) {
    c.after([p](StatusCode st) -> std::string {
      return st == StatusOk && *p < 0 ? "negative buffer size " + std::to_string(*p) + "; " : "";
    });
  }
  return {p};
}

std::tuple<int*> LineCountOut::operator()(Call& c) const {
  // Not made by drawSlot, whose watch would report any write on an error, whereas
  // StatusRangeReversed may set the count to 0. The check below compares with the canary instead:
  // a reversed range may leave 0 or the canary, other errors the canary, and success a value from
  // 0 to count.
  auto* p = reinterpret_cast<int*>(c.buffer(sizeof(int)));
  const int canary = c.pick(INT_MIN, INT_MAX);
  *p = canary;
  const int count = c.s.count;
  if (c.chance(4)) {
    c.refuse("null line count");
    return {nullptr};
  }
  c.after([p, canary, count](StatusCode st) -> std::string {
    if (st < 0 && st != StatusRangeReversed && *p != canary)
      return "line count written on an error; ";
    if (st == StatusRangeReversed && *p != 0 && *p != canary)
      return "reversed range leaves a count; ";
    if (st >= 0 && (*p < 0 || *p > count))
      return "line count " + std::to_string(*p) + " out of range; ";
    return "";
  });
  return {p};
}

std::tuple<const void*> Model::operator()(Call& c) const {
  uint8_t* p = drawArray(c, 16, Call::Role::In, false, "model");
  if (c.chance(4)) {
    c.refuse("null model");
    return {nullptr};
  }
  return {p};
}

uint8_t* drawWorkBuffer(Call& c, StatusCode queryStatus, int bytes) {
  // When the query fails, 16 bytes stand in, and a size of 0 becomes one byte. The memory is not
  // watched, as scratch may be written whatever the status, and a null here records no refusal.
  size_t n = queryStatus == StatusOk && bytes >= 0 ? static_cast<size_t>(bytes) : 16;
  uint8_t* p = c.buffer(std::max<size_t>(n, 1));
  fillImageBytes(c, p, std::max<size_t>(n, 1));
  c.note("buffer " + std::to_string(n));
  if (c.chance(3)) {
    c.note("(null)");
    return nullptr;
  }
  return p;
}

uint8_t* drawStateMemory(Call& c, StatusCode queryStatus, int bytes) {
  size_t n = queryStatus == StatusOk && bytes >= 0 ? static_cast<size_t>(bytes) : 16;
  // Rounds up to a multiple of 8, so 13 becomes 16. With the buffer tight at its end, another size
  // would leave the start misaligned.
  n = (std::max<size_t>(n, 1) + 7) / 8 * 8;  // the block must be 8-byte aligned
  uint8_t* p = c.buffer(n);
  fillImageBytes(c, p, n);
  c.note("state memory " + std::to_string(n));
  if (c.chance(3)) {
    c.refuse("null state memory");
    return nullptr;
  }
  return p;
}

// ---- Sizes and codes ---------------------------------------------------------------

std::tuple<RoiSize> Roi::operator()(Call& c) const {
  if (c.s.roiBad) c.refuse("size below 1");
  return {c.s.roi};
}

std::tuple<RoiSize> QueryRoi::operator()(Call& c) const {
  auto dim = [&] {
    int r = c.pick(0, 99);
    if (r < 8) return c.pick(-2, 0);
    if (r < 60) return c.pick(1, 300);
    if (r < 85) return c.pick(301, 70000);
    // No image is allocated for these sizes, so they can reach INT_MAX. Products overflow int
    // here: 46341 squared is 2147488281, just above INT_MAX.
    return c.oneOf({INT_MAX, INT_MAX / 2, 1 << 20, 46341, 65536});
  };
  // Braces evaluate left to right, so the width is drawn before the height and a seed gives the
  // same pair.
  RoiSize roi{dim(), dim()};
  if (roi.width < 1 || roi.height < 1) c.refuse("size below 1");
  c.note("query roi " + std::to_string(roi.width) + "x" + std::to_string(roi.height));
  return {roi};
}

std::tuple<int> Len::operator()(Call& c) const {
  if (c.s.roi.width < 1) c.refuse("length below 1");
  return {c.s.roi.width};
}

std::tuple<int> KSize::operator()(Call& c) const {
  if (c.s.ksizeBad) c.refuse("kernel length below 1");
  return {c.s.ksize};
}

std::tuple<int> QueryKSize::operator()(Call& c) const {
  int k = c.chance(80) ? c.pick(1, 64) : c.oneOf({-1, 0, 1 << 16, 1 << 24, INT_MAX, INT_MIN});
  if (k < 1) c.refuse("kernel length below 1");
  c.note("query k " + std::to_string(k));
  return {k};
}

std::tuple<int> Mask::operator()(Call& c) const {
  if (c.s.maskBad) c.refuse("mask code " + std::to_string(c.s.mask));
  return {c.s.mask};
}

std::tuple<int> Coi::operator()(Call& c) const {
  if (c.s.coiBad) c.refuse("channel " + std::to_string(c.s.coi));
  return {c.s.coi};
}

std::tuple<int> Norm::operator()(Call& c) const {
  if (c.s.normBad) c.refuse("norm " + std::to_string(c.s.norm));
  return {c.s.norm};
}

std::tuple<int> Count::operator()(Call& c) const {
  if (c.s.countBad) c.refuse("count " + std::to_string(c.s.count));
  return {c.s.count};
}

std::tuple<int> ChamferSize::operator()(Call& c) const {
  if (c.s.chamferBad) c.refuse("chamfer size " + std::to_string(c.s.chamfer));
  return {c.s.chamfer};
}

std::tuple<int> MaskType::operator()(Call& c) const {
  if (c.s.chamferBad) c.refuse("chamfer size " + std::to_string(c.s.chamfer));
  if (c.s.normBad) c.refuse("norm " + std::to_string(c.s.norm));
  // Length 5 with norm 2 gives 52. Bad parts cannot form a good code by accident: 3 with norm 3
  // gives 33 and 5 with norm -1 gives 49, both outside 30 to 32 and 50 to 52.
  return {c.s.chamfer * 10 + c.s.norm};
}

std::tuple<ImageRect> Rect::operator()(Call& c) const {
  if (c.s.rectBad) c.refuse("window");
  return {c.s.rect};
}

std::tuple<HoughLinePolar> Delta::operator()(Call& c) const {
  if (c.s.deltaBad) c.refuse("delta " + num(c.s.delta.rho) + " " + num(c.s.delta.theta));
  return {c.s.delta};
}

std::tuple<int> Divisor::operator()(Call& c) const {
  if (c.chance(8)) {
    c.refuse("divisor 0");
    return {0};
  }
  int d = c.chance(85) ? c.pick(1, 300) : c.oneOf({INT_MAX, INT_MIN, 1 << 20});
  // INT_MIN is left as it is because negating it overflows int.
  return {c.chance(20) && d != INT_MIN ? -d : d};
}

std::tuple<int> Order::operator()(Call& c) const {
  int k = c.s.ksize;
  // Refused here and not in KSize, so an even length counts against an export only when it also
  // takes an order.
  if (k % 2 == 0) c.refuse("even kernel length");
  if (c.chance(88)) return {c.pick(0, std::max(k - 1, 0))};
  int o = c.oneOf({-1, k, k + 5});
  c.refuse("order " + std::to_string(o));
  return {o};
}

template <>
std::tuple<float> Val<float>::operator()(Call& c) const {
  float v = c.chance(60) ? static_cast<float>(c.real(-1000, 1000))
                         : c.oneOf({0.f, 1.f, -1.f, 0.5f, 255.f, 256.f, -0.f, 1e30f, -1e30f, kInf,
                                    -kInf, kNan, 1e-40f});
  c.note("value " + num(v));
  return {v};
}
template <>
std::tuple<double> Val<double>::operator()(Call& c) const {
  // Goes through the float kind, so doubles get the same edge values, rounded to float precision.
  auto [f] = Val<float>{}(c);
  return {static_cast<double>(f)};
}
template <>
std::tuple<int> Val<int>::operator()(Call& c) const {
  int v = c.chance(60) ? c.pick(-300, 300)
                       : c.oneOf({0, 1, -1, 255, 256, 65535, 65536, INT_MIN, INT_MAX});
  c.note("value " + std::to_string(v));
  return {v};
}
template <>
std::tuple<uint8_t> Val<uint8_t>::operator()(Call& c) const {
  return {static_cast<uint8_t>(c.pick(0, 255))};
}

std::tuple<int> Width::operator()(Call& c) const {
  if (c.s.roi.width < 1) c.refuse("width below 1");
  return {c.s.roi.width};
}

std::tuple<int> QueryWidth::operator()(Call& c) const {
  int w = c.chance(85) ? c.pick(1, 5000) : c.oneOf({0, -1, INT_MAX, INT_MAX / 2, 1 << 24});
  if (w < 1) c.refuse("width below 1");
  c.note("query width " + std::to_string(w));
  return {w};
}

std::tuple<RoiSize> MaskSize::operator()(Call& c) const {
  if (c.s.maskSizeBad) c.refuse("mask side below 1");
  c.note("mask " + std::to_string(c.s.maskSize.width) + "x" + std::to_string(c.s.maskSize.height));
  return {c.s.maskSize};
}

std::tuple<RoiSize> QueryMaskSize::operator()(Call& c) const {
  auto side = [&] {
    return c.chance(80) ? c.pick(1, 31)
                        : c.oneOf({0, -1, 46341, 134217729, INT_MAX / 2, INT_MAX, 1 << 24});
  };
  const RoiSize m{side(), side()};
  if (m.width < 1 || m.height < 1) c.refuse("mask side below 1");
  c.note("query mask " + std::to_string(m.width) + "x" + std::to_string(m.height));
  return {m};
}

std::tuple<ImagePoint> AnchorPt::operator()(Call& c) const {
  if (c.s.anchorPtBad) c.refuse("anchor outside the mask");
  c.note("anchor " + std::to_string(c.s.anchorPt.x) + "," + std::to_string(c.s.anchorPt.y));
  return {c.s.anchorPt};
}

std::tuple<RoiSize> WinSize::operator()(Call& c) const {
  if (c.s.winBad) c.refuse("window side below 1");
  return {c.s.win};
}

std::tuple<ImagePointF> PointF::operator()(Call& c) const {
  // Points reach 20 pixels past the region on each side. Even the smallest width, -2, keeps the
  // range ordered, from -20 to 18. No point is refused, however far away or not finite.
  ImagePointF p{static_cast<float>(c.real(-20, c.s.roi.width + 20)),
                static_cast<float>(c.real(-20, c.s.roi.height + 20))};
  if (c.chance(10)) (c.chance(50) ? p.x : p.y) = c.oneOf({kNan, kInf, -kInf, 1e30f, -1e30f, 3e9f});
  c.note("point " + num(p.x) + "," + num(p.y));
  return {p};
}

std::tuple<int> PeakBorder::operator()(Call& c) const {
  if (c.chance(90)) return {c.pick(1, 3)};
  int b = c.oneOf({0, -1, INT_MIN});
  c.refuse("border " + std::to_string(b));
  return {b};
}

std::tuple<float> Rate::operator()(Call& c) const {
  if (c.s.rateBad) c.refuse("rate " + num(c.s.rate));
  return {c.s.rate};
}

std::tuple<int> Level::operator()(Call& c) const {
  if (c.chance(90)) return {c.pick(1, 8)};
  int l = c.oneOf({0, -1, INT_MIN});
  c.refuse("level " + std::to_string(l));
  return {l};
}

std::tuple<float, float> Thresholds::operator()(Call& c) const {
  if (c.chance(80)) {
    const float low = static_cast<float>(c.real(0, 200));
    return {low, low + static_cast<float>(c.real(0, 300))};
  }
  // The two are drawn independently here, so they may be reversed, negative or NaN, and no refusal
  // is recorded.
  auto [low] = Val<float>{}(c);
  auto [high] = Val<float>{}(c);
  return {low, high};
}

template <>
std::tuple<int16_t> Val<int16_t>::operator()(Call& c) const {
  return {static_cast<int16_t>(c.chance(80) ? c.pick(-300, 300) : c.oneOf({-32768, 32767, 0}))};
}

std::tuple<float> Positive::operator()(Call& c) const {
  // Zero, negative and NaN values record no refusal, so verify accepts an error or a success for
  // them.
  float v = c.chance(85) ? static_cast<float>(c.real(0.1, 20))
                         : c.oneOf({0.f, -1.f, kNan, kInf, 1e-30f, 1e30f});
  c.note("positive " + num(v));
  return {v};
}

}  // namespace pxlfuzz
