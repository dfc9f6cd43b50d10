// The shipped libNerxPix.so: every built export resolves by its plain name,
// nothing C++ leaks out, and it depends on the C and C++ runtimes only.
#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// An unset variable falls back to the current directory; the null test comes first because
// building a std::string from a null pointer is undefined. The slash in the result makes dlopen
// take it as a path instead of searching the system library directories.
std::string LibraryPath() {
  const char* dir = std::getenv("NERX_BIN_DIR");
  return std::string(dir ? dir : ".") + "/libNerxPix.so";
}

// Defined dynamic symbols and NEEDED entries, read straight from the ELF file.
struct DynamicInfo {
  std::set<std::string> defined;
  std::vector<std::string> needed;
};

// Fills out from the section headers and returns true only if both a dynamic symbol table and a
// dynamic section were read. Without that final condition, a file lacking either one would give
// empty lists, and the loops over them would pass without checking anything. A file that cannot be
// opened yields no bytes and fails the first size test.
bool ReadDynamicInfo(const std::string& path, DynamicInfo* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < sizeof(Elf64_Ehdr)) return false;
  Elf64_Ehdr eh;
  // Headers and entries are copied out with memcpy because their offsets in the byte buffer carry
  // no alignment guarantee for the ELF structs.
  std::memcpy(&eh, bytes.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return false;
  if (eh.e_shoff + uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > bytes.size()) return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  std::memcpy(sections.data(), bytes.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
  // Reads one name from a string table. An offset past the end of the file gives an empty string,
  // and strnlen stops at the last byte if the terminator is missing.
  auto text = [&](const Elf64_Shdr& strtab, uint64_t offset) -> std::string {
    if (strtab.sh_offset + offset >= bytes.size()) return {};
    const char* s = bytes.data() + strtab.sh_offset + offset;
    return std::string(s, strnlen(s, bytes.size() - (strtab.sh_offset + offset)));
  };
  bool sawSymbols = false, sawDynamic = false;
  for (const Elf64_Shdr& sh : sections) {
    // For the two section types read below, sh_link is the index of the string table holding their
    // names, so it must be a valid index before it is used.
    if (sh.sh_link >= sections.size() || sh.sh_offset + sh.sh_size > bytes.size()) continue;
    const Elf64_Shdr& strtab = sections[sh.sh_link];
    if (sh.sh_type == SHT_DYNSYM) {
      sawSymbols = true;
      // The condition tests the end of an entry, not its start, so a partial one at the end is
      // dropped: with 24-byte symbols, a 60-byte section yields two.
      for (uint64_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; off += sizeof(Elf64_Sym)) {
        Elf64_Sym sym;
        std::memcpy(&sym, bytes.data() + off, sizeof sym);
        const unsigned bind = ELF64_ST_BIND(sym.st_info);
        // Undefined symbols are imports and local ones cannot be linked against, so neither counts
        // as an export. Weak ones do count, since other modules can bind to them.
        if (sym.st_shndx != SHN_UNDEF && sym.st_name != 0 && (bind == STB_GLOBAL || bind == STB_WEAK))
          out->defined.insert(text(strtab, sym.st_name));
      }
    } else if (sh.sh_type == SHT_DYNAMIC) {
      sawDynamic = true;
      for (uint64_t off = sh.sh_offset; off + sizeof(Elf64_Dyn) <= sh.sh_offset + sh.sh_size; off += sizeof(Elf64_Dyn)) {
        Elf64_Dyn dyn;
        std::memcpy(&dyn, bytes.data() + off, sizeof dyn);
        // DT_NULL ends the list even when the section is longer, so padding behind it is not read
        // as entries.
        if (dyn.d_tag == DT_NULL) break;
        if (dyn.d_tag == DT_NEEDED) out->needed.push_back(text(strtab, dyn.d_un.d_val));
      }
    }
  }
  return sawSymbols && sawDynamic;
}

// All sixteen exports of the table.
const char* const kBuiltExports[] = {"InitRandomArray", "CalcHueConeBrightness", "SetBrightVeltrane",
                                     "BlendPixelRGB32", "BlendPixel32Filter", "BlendPixelDeskRGB32Mask",
                                     "CopyRGBtoBMP", "MultDesktopIntensity", "PlotMessage",
                                     "DisplayCreditsPellory", "BrisquellSetProps", "SetBrightBrisquell",
                                     "SetBrightSaffrel", "SetBrightPellory", "SetBrightQuorrilC",
                                     "SetBrightDunmere"};

// The same names as kBuiltExports, as a set for looking up symbols found in the file. A new export
// missing here fails the file test even if the array above has it.
const std::set<std::string> kExportTable = {
    "BlendPixelRGB32", "BlendPixel32Filter", "BlendPixelDeskRGB32Mask", "CopyRGBtoBMP",
    "MultDesktopIntensity", "SetBrightSaffrel", "SetBrightBrisquell", "SetBrightPellory",
    "SetBrightVeltrane", "SetBrightDunmere", "SetBrightQuorrilC", "BrisquellSetProps",
    "CalcHueConeBrightness", "DisplayCreditsPellory", "InitRandomArray", "PlotMessage"};

class SharedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW binds every function at load, so an unresolved one fails here and not in the middle
    // of a test. RTLD_LOCAL keeps the library's symbols out of the lookups of other modules,
    // including the linked copies used for comparison.
    handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so the handle may still be
    // null.
    if (handle_) dlclose(handle_);
  }
  // F is a function type taken from the header with decltype, so calls are compiled against the
  // declared signature. A missing name gives null, which callers check before calling.
  template <typename F>
  F* Resolve(const char* name) {
    return reinterpret_cast<F*>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

}  // namespace

TEST_F(SharedLibrary, EveryBuiltExportResolvesByName) {
  for (const char* name : kBuiltExports) EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  for (const std::string& name : kExportTable) EXPECT_NE(dlsym(handle_, name.c_str()), nullptr) << name;
  // Internals stay hidden, under either spelling.
  for (const char* name : {"PlotListAdd", "RandInt", "_ZN7nerxpix11PlotListAddEiiii", "PlotList", "HueConeKey"})
    EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
}

TEST(SharedLibraryFile, ExportsPlainNamesOnlyAndNeedsOnlyTheRuntimes) {
  DynamicInfo info;
  ASSERT_TRUE(ReadDynamicInfo(LibraryPath(), &info)) << LibraryPath();
  // dlsym on a handle also searches the library's dependencies; this check proves that the names
  // are defined in the library itself.
  for (const char* name : kBuiltExports) EXPECT_TRUE(info.defined.count(name)) << name;
  for (const std::string& name : info.defined) {
    // rfind with position 0 matches at the start only: "_ZN1a" gives 0, while "a_Z" gives npos and
    // passes.
    EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
    EXPECT_TRUE(kExportTable.count(name)) << "not in the export table: " << name;
  }
  const std::set<std::string> allowed = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1",
                                         "ld-linux-x86-64.so.2",
                                         // the sanitizer build only
                                         "libasan.so.8", "libubsan.so.1"};
  for (const std::string& lib : info.needed) EXPECT_TRUE(allowed.count(lib)) << "unexpected dependency: " << lib;
}

TEST_F(SharedLibrary, ExportsTakeTheirArgumentsInTableOrder) {
  // The same inputs through the shipped library and through the linked
  // objects give the same table, particles and frame. The freshly loaded
  // library draws before its random table is filled; that must work too.
  auto* initRandom = Resolve<decltype(InitRandomArray)>("InitRandomArray");
  auto* cone = Resolve<decltype(CalcHueConeBrightness)>("CalcHueConeBrightness");
  auto* veltrane = Resolve<decltype(SetBrightVeltrane)>("SetBrightVeltrane");
  ASSERT_TRUE(initRandom && cone && veltrane);

  std::vector<uint32_t> hues(1024);
  // Unsigned multiplication wraps and spreads the hues over 24 bits: h = 1 gives 0x3779B1.
  for (uint32_t h = 0; h < 1024; ++h) hues[h] = (h * 2654435761u) & 0x00FFFFFFu;
  std::vector<uint32_t> paletteA(65536), paletteB(65536);
  cone(hues.data(), paletteA.data(), 1, 80, 30, 150, 45, 0.0f, 0.0f, 3.0f);
  CalcHueConeBrightness(hues.data(), paletteB.data(), 1, 80, 30, 150, 45, 0.0f, 0.0f, 3.0f);
  // Fatal, because each side draws with its own palette below and a difference here would make the
  // frame comparison meaningless.
  ASSERT_EQ(paletteA, paletteB);

  const int32_t w = 64, h = 48;
  std::vector<float> attractors = {0.5f, -0.3f, 3.0f, 0.01f, -0.4f, 0.2f, 2.5f, 0.02f, 0};
  std::vector<float> particlesA;
  for (int n = 0; n < 200; ++n) {
    const float t = static_cast<float>(n);
    particlesA.insert(particlesA.end(), {0.01f * t - 1.0f, 0.005f * t - 0.5f, 2.0f + 0.01f * t,
                                         0.001f, -0.002f, 0.0005f, 0.002f, 0.001f});
  }
  particlesA.resize(particlesA.size() + 8);
  // Copied before either call, since drawing may update the particles in place.
  std::vector<float> particlesB = particlesA;
  std::vector<uint32_t> frameA(w * h, 0x00020202), frameB = frameA;
  veltrane(w / 2, h / 2, w - 1, w, h - 2, frameA.data(), paletteA.data(), 2, attractors.data(), 200,
           particlesA.data(), 17, 300, 900, 1, 3, 1, 40.0f, 8, 1, 60, 0.05f);
  SetBrightVeltrane(w / 2, h / 2, w - 1, w, h - 2, frameB.data(), paletteB.data(), 2, attractors.data(), 200,
                    particlesB.data(), 17, 300, 900, 1, 3, 1, 40.0f, 8, 1, 60, 0.05f);
  EXPECT_EQ(particlesA, particlesB);
  EXPECT_EQ(frameA, frameB);
  // Two untouched frames would also be equal, so this proves that something was drawn.
  EXPECT_NE(frameA, std::vector<uint32_t>(w * h, 0x00020202));
  initRandom();
}
