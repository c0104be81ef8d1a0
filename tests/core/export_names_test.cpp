// The export list against the names the library may export.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The names of a list file: one a line, '#' starts a comment.
std::vector<std::string> namesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    names.push_back(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
  }
  return names;
}

// The allowed list is a second copy of the interface's names on purpose: the
// export list is edited with the code, and a name added to it by mistake (a
// helper made public) must fail here rather than ship.
TEST(ExportNames, ExportListIsExactlyTheAllowedInterface) {
  const auto listed = namesOf(PXL_EXPORT_LIST);
  const auto allowed = namesOf(PXL_ALLOWED_EXPORTS);
  const std::set<std::string> a(listed.begin(), listed.end()), b(allowed.begin(), allowed.end());
  EXPECT_EQ(a.size(), listed.size()) << "a name is listed twice";
  EXPECT_EQ(a, b);
}

}  // namespace
