// Runs every row of the table for a bounded number of seeded inputs
// (PXLFUZZ_RUNS, default 150; PXLFUZZ_SEED replays one input), and checks
// that every export of the library has a row.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/fuzz_rows.h"
#include "support/fake_core.h"

namespace pxlfuzz {

std::vector<std::string>& rowNames() {
  static std::vector<std::string> names;
  return names;
}

namespace {

uint32_t nameSeed(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a: a stable seed per export
  for (; *name; ++name) h = (h ^ static_cast<uint8_t>(*name)) * 16777619u;
  return h;
}

long envNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

TEST_P(FuzzExport, SeededArguments) {
  const Row& row = GetParam();
  fakecore::Scope core;
  const long runs = envNumber("PXLFUZZ_RUNS", 150);
  const long only = envNumber("PXLFUZZ_SEED", -1);
  const uint32_t base = nameSeed(row.name);
  int failures = 0;
  long succeeded = 0, done = 0;
  for (long i = 0; i < runs && failures < 5; ++i) {
    const uint32_t seed = only >= 0 ? static_cast<uint32_t>(only) : base + static_cast<uint32_t>(i);
    const int64_t live = fakecore::liveBlocks();
    std::string complaint;
    {
      Call call(seed);
      complaint = row.run(call);
      succeeded += call.status() >= 0;
      ++done;
    }
    if (fakecore::liveBlocks() != live) complaint += " blocks of the core services left allocated";
    if (!complaint.empty()) {
      ADD_FAILURE() << row.name << " seed " << seed << ": " << complaint;
      ++failures;
    }
    if (only >= 0) break;
  }
  // How deep the inputs went: the share that passed every check.
  RecordProperty("succeeded", std::to_string(succeeded) + " of " + std::to_string(done));
  std::printf("%s: %ld of %ld inputs succeeded\n", row.name, succeeded, done);
}

TEST(FuzzTable, EveryExportHasARow) {
  std::ifstream list(PXL_EXPORT_LIST);
  ASSERT_TRUE(list.is_open()) << PXL_EXPORT_LIST;
  const std::set<std::string> rows(rowNames().begin(), rowNames().end());
  EXPECT_EQ(rows.size(), rowNames().size()) << "an export has two rows";
  std::string line, missing;
  while (std::getline(list, line)) {
    // The version query takes no argument: nothing to draw.
    if (line.empty() || line[0] == '#' || line == "pxlcvGetLibVersion") continue;
    if (!rows.count(line)) missing += " " + line;
  }
  EXPECT_TRUE(missing.empty()) << "exports without a row:" << missing;
}

}  // namespace
}  // namespace pxlfuzz
