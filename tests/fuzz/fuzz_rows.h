// The fuzz test over a table of rows: every area's file lists its exports
// with PXLFUZZ_AREA, which runs each row as its own test and records the
// names for the coverage check against the export list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_driver.h"

namespace pxlfuzz {

class FuzzExport : public ::testing::TestWithParam<Row> {};

std::vector<std::string>& rowNames();

struct AreaRows {
  template <size_t N>
  explicit AreaRows(const Row (&rows)[N]) {
    for (const Row& r : rows) rowNames().push_back(r.name);
  }
};

inline std::string rowTestName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

}  // namespace pxlfuzz

#define PXLFUZZ_AREA(area, rows)                       \
  static const ::pxlfuzz::AreaRows area##_names(rows); \
  INSTANTIATE_TEST_SUITE_P(area, FuzzExport, ::testing::ValuesIn(rows), ::pxlfuzz::rowTestName)
