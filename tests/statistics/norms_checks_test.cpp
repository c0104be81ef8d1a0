// Argument checks of every masked-norm export, in the family's order: the
// first failing check decides the status and nothing is written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "norms_members.h"
#include "support/fake_core.h"

namespace {

using namespace normtest;

// A norm is never negative, so no computed result can be mistaken for this value.
constexpr double kUntouched = -777.0;

// The defaults describe a valid call. Each table row below changes just the fields it names, so
// the status can be traced to them.
struct Args {
  bool nullA = false, nullB = false, nullMask = false, nullNorm = false;
  int width = 4, height = 2;
  int aStepDelta = 0, bStepDelta = 0;  // bytes added to one ROI row
  // Counted in bytes from a mask row of one byte per pixel.
  int maskStepDelta = 0;
  int coi = 2;
};

// Runs the member on plain buffers large enough for any step tried here.
StatusCode run(const Member& m, const Args& a, double* out) {
  // Shared by all calls and filled with ones, so each mask byte selects its pixel. The longest row
  // tried by default is 4 pixels x 3 channels x 4 bytes = 48 bytes, and two such rows fit easily.
  static std::vector<uint8_t> src(4096, 1), mask(512, 1);
  // Width is raised to at least 1 so that a width of 0 or -3 still comes with a positive,
  // sufficient step; otherwise a size case could also be a step case.
  const int row = std::max(a.width, 1) * m.channels * elemSize(m.type);
  // The second source starts 16 bytes into the same buffer, a distance that keeps 4-byte elements
  // aligned.
  Call c{a.nullA ? nullptr : src.data(),      row + a.aStepDelta,
         a.nullB ? nullptr : src.data() + 16, row + a.bStepDelta,
         a.nullMask ? nullptr : mask.data(),  std::max(a.width, 1) + a.maskStepDelta,
         RoiSize{a.width, a.height},          a.coi,
         a.nullNorm ? nullptr : out};
  return m.call(c);
}

TEST(NormsChecks, OrderOfEveryMember) {
  fakecore::Scope scope;
  for (const Member& m : members()) {
    // Members of this kind read a second source, which brings extra checks and another order for
    // the mask step.
    const bool two = m.of != Of::Image;
    // These elements are wider than a byte, so a step can be long enough and still not be a whole
    // number of elements.
    const bool wide = m.type == Type::U16 || m.type == Type::F32;
    const bool c3 = m.channels == 3;
    struct Row {
      const char* what;
      Args args;
      StatusCode want;
    };
    // Each lambda is called on the spot and returns default Args with a few fields changed. Rows
    // with one fault show which status a check gives; rows with two show which check comes first.
    std::vector<Row> rows = {
        {"null source",
         [] {
           Args a;
           a.nullA = true;
           return a;
         }(),
         StatusNullPointer},
        {"null mask",
         [] {
           Args a;
           a.nullMask = true;
           return a;
         }(),
         StatusNullPointer},
        {"null norm",
         [] {
           Args a;
           a.nullNorm = true;
           return a;
         }(),
         StatusNullPointer},
        {"null norm, width 0",
         [] {
           // Null pointers are tested before sizes, so the bad width is not reported.
           Args a;
           a.nullNorm = true;
           a.width = 0;
           return a;
         }(),
         StatusNullPointer},
        {"width 0",
         [] {
           Args a;
           a.width = 0;
           return a;
         }(),
         StatusBadSize},
        {"height 0",
         [] {
           Args a;
           a.height = 0;
           return a;
         }(),
         StatusBadSize},
        {"negative width",
         [] {
           Args a;
           a.width = -3;
           return a;
         }(),
         StatusBadSize},
        {"short source step",
         [] {
           Args a;
           a.aStepDelta = -1;
           return a;
         }(),
         StatusBadStep},
        {"negative source step",
         [] {
           // No row here is longer than 48 bytes, so the resulting step is below zero for every
           // member.
           Args a;
           a.aStepDelta = -1000;
           return a;
         }(),
         StatusBadStep},
        {"short mask step",
         [] {
           Args a;
           a.maskStepDelta = -1;
           return a;
         }(),
         StatusBadStep},
        {"odd mask step",
         [] {
           // Mask elements are single bytes, so any step that covers the width is accepted.
           Args a;
           a.maskStepDelta = 1;
           return a;
         }(),
         StatusOk},
        {"bad coi, short mask",
         [] {
           // The mask step is tested before the channel. One-channel members give the same status
           // because they do not look at coi.
           Args a;
           a.coi = 4;
           a.maskStepDelta = -1;
           return a;
         }(),
         StatusBadStep},
        {"coi 0",
         [] {
           Args a;
           a.coi = 0;
           return a;
         }(),
         c3 ? StatusBadChannelOfInterest : StatusOk},
        {"coi 4",
         [] {
           Args a;
           a.coi = 4;
           return a;
         }(),
         c3 ? StatusBadChannelOfInterest : StatusOk},
        {"coi 3",
         [] {
           Args a;
           a.coi = 3;
           return a;
         }(),
         StatusOk},
        // One byte more than a row: an element multiple only for 8-bit data.
        {"step not an element multiple",
         [] {
           Args a;
           a.aStepDelta = 1;
           return a;
         }(),
         wide ? StatusStepNotElementMultiple : StatusOk},
        {"misaligned step and bad coi",
         [] {
           // The element multiple is tested before the channel. For 8-bit data the longer step is
           // valid, so the check of coi decides in three-channel members and one-channel members
           // pass.
           Args a;
           a.aStepDelta = 1;
           a.coi = 0;
           return a;
         }(),
         wide ? StatusStepNotElementMultiple : (c3 ? StatusBadChannelOfInterest : StatusOk)},
        // The one-image forms test the element multiple before the mask
        // step, the two-source forms after it.
        {"misaligned step and short mask",
         [] {
           // For 16-bit one-channel data of width 4 this gives a source step of 9 and a mask step
           // of 3: a one-image form stops at the 9, a two-source form at the 3.
           Args a;
           a.aStepDelta = 1;
           a.maskStepDelta = -1;
           return a;
         }(),
         wide && !two ? StatusStepNotElementMultiple : StatusBadStep},
    };
    // Added for two-source members alone; the others have no second image whose pointer or step
    // could fail.
    if (two) {
      rows.push_back({"null second source",
                      [] {
                        Args a;
                        a.nullB = true;
                        return a;
                      }(),
                      StatusNullPointer});
      rows.push_back({"short second step",
                      [] {
                        Args a;
                        a.bStepDelta = -2;
                        return a;
                      }(),
                      StatusBadStep});
      rows.push_back({"misaligned second step",
                      [] {
                        // Two extra bytes are whole elements for 8-bit and 16-bit data, but half
                        // an element for float.
                        Args a;
                        a.bStepDelta = 2;
                        return a;
                      }(),
                      m.type == Type::F32 ? StatusStepNotElementMultiple : StatusOk});
      rows.push_back({"odd second step, short mask",
                      [] {
                        // The short mask step is reported for every type, as the two-source forms
                        // look at the element multiple later.
                        Args a;
                        a.bStepDelta = 1;
                        a.maskStepDelta = -1;
                        return a;
                      }(),
                      StatusBadStep});
    }
    if (m.type == Type::F32 && m.channels == 1) {
      // Width 1: a step of 6 bytes is long enough but not a multiple of 4.
      Args a;
      a.width = 1;
      a.aStepDelta = 2;
      rows.push_back({"32f step 6", a, StatusStepNotElementMultiple});
    }
    for (const Row& r : rows) {
      // Set afresh for each row, so a norm written by a passing call cannot hide or fake a write
      // in the next one.
      double out = kUntouched;
      const StatusCode st = run(m, r.args, &out);
      // Passing checks may still end in the relative norms' warning.
      if (r.want == StatusOk) {
        EXPECT_GE(st, 0) << m.name << ": " << r.what;
      } else {
        // A failing call must give the exact status and also leave the output alone; a passing one
        // is held to its sign alone.
        EXPECT_EQ(st, r.want) << m.name << ": " << r.what;
        EXPECT_EQ(out, kUntouched) << m.name << ": " << r.what;
      }
    }
  }
}

}  // namespace
