// Template files over arbitrary bytes (CR LF, bare LF, no line ends, huge
// values, "[" inside values, binary garbage): LoadTemplateIntoRegistry, full
// and not full, into an in-memory store; ReadTemplateValue of a section and
// key named by the input; and a save and read-back of values made from the
// input. The file read lives in memory (a memfd reached through /proc); a
// save goes to a file in a private folder, since it replaces its target by
// renaming a new file over it.
//
// Input: one byte of flags, then the file (or the values to save, one a line).
// Besides the sanitizers it checks that every value reaching the store is one
// line, trimmed and no longer than the store reads back, that a file loads
// exactly when it is within the size bound, and that what a save writes
// reads back unchanged.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/store.h"
#include "engine/template_file.h"
#include "fuzz_input.h"

namespace {

// A store that checks every write the template load makes.
class CheckingStore : public nerx::MemoryStore {
 public:
  bool Write(const nerx::SettingAddress& at, std::string_view text) override {
    FUZZ_CHECK(text.find('\n') == std::string_view::npos);
    FUZZ_CHECK(text.empty() || (text.front() != ' ' && text.back() != ' '));
    FUZZ_CHECK(text.size() <= kSettingReadLimit);
    return MemoryStore::Write(at, text);
  }
};

struct MemoryFile {
  int fd = memfd_create("fuzz_template", 0);
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  void Replace(std::string_view bytes) const {
    FUZZ_CHECK(ftruncate(fd, 0) == 0);
    FUZZ_CHECK(pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  }
};

const MemoryFile& File() {
  static const MemoryFile file;
  FUZZ_CHECK(file.fd >= 0);
  return file;
}

// The path a save writes: in a private folder made once.
const std::string& SavePath() {
  static const std::string path = [] {
    char folder[] = "/tmp/nerx-fuzz-template-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder) != nullptr);
    return std::string(folder) + "/saved.vlt";
  }();
  return path;
}

void LoadAndRead(std::string_view bytes, bool full) {
  File().Replace(bytes);
  CheckingStore store;
  nerx::ScopedStore scoped(&store);
  FUZZ_CHECK(nerx::LoadTemplateIntoRegistry(File().path, full) == (bytes.size() <= nerx::kTemplateSizeLimit));

  // A section and a key named by the file's own first line.
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  const size_t tab = first.find('\t');
  const std::string section(first.substr(0, tab));
  const std::string key(tab == std::string_view::npos ? std::string_view() : first.substr(tab + 1));
  nerx::ClearTemplateCache();
  const std::string value = nerx::ReadTemplateValue(section, key, "default", File().path);
  FUZZ_CHECK(value.find('\n') == std::string::npos);
}

// Values without the characters the format reserves (line ends, "[" and
// "="), saved in three sections and read back.
void SaveAndReadBack(std::string_view text) {
  std::vector<std::string> values;
  std::string current;
  for (char ch : text) {
    if (ch == '\n') {
      values.push_back(current);
      current.clear();
    } else if (ch != '\r' && ch != '[' && ch != '=') {
      current.push_back(ch);
    }
    if (values.size() == 30) break;
  }
  values.push_back(current);

  auto sectionOf = [](size_t i) { return "Sec" + std::to_string(i % 3); };
  auto keyOf = [](size_t i) { return std::string("Key_") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10); };
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) { return a % 3 < b % 3; });

  nerx::ClearTemplateCache();
  for (size_t i : order) nerx::WriteTemplateValue(sectionOf(i), keyOf(i), values[i], SavePath());
  FUZZ_CHECK(nerx::CloseTemplateFile());
  nerx::ClearTemplateCache();
  // A file over the size bound is not read back (the values are about as
  // long as the input; the headers and keys add little).
  if (text.size() > nerx::kTemplateSizeLimit / 2) return;
  for (size_t i = 0; i < values.size(); ++i)
    FUZZ_CHECK(nerx::ReadTemplateValue(sectionOf(i), keyOf(i), "\n", SavePath()) == values[i]);
  nerx::ClearTemplateCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t flags = in.U8();
  const std::string_view rest = in.Rest();
  if (flags & 2) {
    SaveAndReadBack(rest);
  } else {
    LoadAndRead(rest, (flags & 1) != 0);
  }
  nerx::ClearTemplateCache();
  nerx::G_sTemplatePath.clear();
  return 0;
}
