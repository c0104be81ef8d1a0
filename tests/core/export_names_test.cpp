// The export list against the rest of the tree: the names the library may
// export, and the definition of each name where a reader greps for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Each export's full name stands in the sources outside the list, as a whole
// word, so grepping a name finds its definition (no name made by pasting).
TEST(ExportNames, EveryExportIsSpelledOutInTheSources) {
  std::string text;
  for (const auto& e : std::filesystem::recursive_directory_iterator(PXL_SOURCE_DIR "/src")) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    text += ss.str();
    text += '\n';
  }
  std::vector<std::string> missing;
  for (const std::string& name : namesOf(PXL_EXPORT_LIST)) {
    bool found = false;
    for (size_t at = text.find(name); at != std::string::npos && !found;
         at = text.find(name, at + 1))
      found = (at == 0 || !isNameChar(text[at - 1])) &&
              (at + name.size() == text.size() || !isNameChar(text[at + name.size()]));
    if (!found) missing.push_back(name);
  }
  std::string shown;
  for (size_t i = 0; i < missing.size() && i < 20; ++i) shown += " " + missing[i];
  EXPECT_TRUE(missing.empty()) << missing.size() << " names appear nowhere in src/:" << shown;
}

}  // namespace
