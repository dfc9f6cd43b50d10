// Templates a user can hand the program that are no templates: an empty
// file and garbage up to the size bound. Both load (they can be read)
// without writing anything but single trimmed lines, and the whole-file
// cache gives its memory back afterwards: a saver runs for hours after one
// such load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/template_file.h"
#include "engine_fixture.h"
#include "temp_folder.h"

namespace {

using namespace nerx;

// Records whether every value the load stores is one trimmed line.
class LineCheckingStore : public MemoryStore {
 public:
  bool Write(const SettingAddress& at, std::string_view text) override {
    if (text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos ||
        (!text.empty() && (text.front() == ' ' || text.back() == ' ')))
      ++badValues;
    return MemoryStore::Write(at, text);
  }
  int badValues = 0;
};

class TemplateFaultsTest : public EngineTest {
 protected:
  nerxtest::TempFolder dir;
  LineCheckingStore checking;
  ScopedStore scopedChecking{&checking};
};

void WriteGarbage(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 16);
  uint32_t s = 2463534242u;
  for (size_t done = 0; done < bytes; done += block.size()) {
    for (char& c : block) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      c = static_cast<char>(s >> 24);
    }
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - done)));
  }
}

TEST_F(TemplateFaultsTest, EmptyFileAndGarbageLoadAsDefaultsAndLeaveNoCache) {
  std::ofstream(dir / "empty.vlt", std::ios::binary).flush();
  WriteGarbage(dir / "garbage.vlt", kTemplateSizeLimit);
  for (const char* name : {"empty.vlt", "garbage.vlt"}) {
    checking.Clear();
    checking.badValues = 0;
    for (bool full : {true, false}) {
      EXPECT_TRUE(LoadTemplateIntoRegistry(dir / name, full)) << name;
      EXPECT_EQ(checking.badValues, 0) << name;
      EXPECT_TRUE(G_sTemplateCache.empty()) << name;
      EXPECT_LT(G_sTemplateCache.capacity(), 1u << 20) << name << ": the cache keeps the file's memory";
    }
  }
  // Garbage holds none of the keys: the look is back at its defaults.
  EXPECT_EQ(checking.Get("Veltrane", "Velt_Pixels"), "50000");
  EXPECT_EQ(checking.Get("GenColor", "HWC_ConeBlack"), "30");
}

}  // namespace
