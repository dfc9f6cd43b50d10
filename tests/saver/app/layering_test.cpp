// The program's folders lean only downwards: the foundation includes nothing
// above it, the engine nothing of the windows, the platform or the
// configuration, the platform none of the windows, the properties windows
// neither the video nor the information windows (they meet through hooks),
// and nothing below the top includes the top.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
  std::string folder;
  std::set<std::string> forbidden;  // folders of saver/ it must not include
};

// "folder/file" includes of the headers and sources of saver/<folder>/ that
// name a forbidden folder, as "file:line: text".
std::vector<std::string> UpwardIncludes(const fs::path& saver, const Rule& rule) {
  std::vector<std::string> found;
  const std::regex include(R"(^\s*#\s*include\s*[<"]([A-Za-z_]+)/)");
  for (const auto& entry : fs::directory_iterator(saver / rule.folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, include) && rule.forbidden.count(m[1].str())) {
        found.push_back(rule.folder + "/" + entry.path().filename().string() + ":" + std::to_string(n) + ": " + line);
      }
    }
  }
  return found;
}

TEST(Layering, NoFolderIncludesAFolderAboveIt) {
  const char* source = std::getenv("NERX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path saver = fs::path(source) / "saver";
  const std::vector<Rule> rules = {
      {"core", {"engine", "platform", "config", "video", "info", "app"}},
      {"engine", {"platform", "config", "video", "info", "app"}},
      {"platform", {"config", "video", "info", "app"}},
      {"config", {"video", "info", "app"}},
      {"video", {"info", "app"}},
      {"info", {"video", "app"}},
  };
  for (const Rule& rule : rules) {
    ASSERT_TRUE(fs::is_directory(saver / rule.folder)) << rule.folder;
    for (const std::string& hit : UpwardIncludes(saver, rule)) ADD_FAILURE() << "upward include: " << hit;
  }
}

// The scan itself finds an upward include (a folder made for the test).
TEST(Layering, TheScanSeesAnUpwardInclude) {
  const fs::path root = fs::temp_directory_path() / ("nerx-layering-" + std::to_string(::getpid()));
  fs::create_directories(root / "core");
  std::ofstream(root / "core" / "a.h") << "#include <vector>\n#include \"core/b.h\"\n  #  include \"engine/canvas.h\"\n";
  std::ofstream(root / "core" / "b.cpp") << "// #include \"app/x.h\" is only a comment\n";
  std::ofstream(root / "core" / "c.txt") << "#include \"app/x.h\"\n";
  const auto hits = UpwardIncludes(root, {"core", {"engine", "app"}});
  fs::remove_all(root);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], "core/a.h:3:   #  include \"engine/canvas.h\"");
}

}  // namespace
