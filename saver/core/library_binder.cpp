/*
 * Loads the graphics library on first need and looks up its exports by name. Lookups share one
 * state that remembers the handle or the failed attempt, so the search runs once until a reset.
 * Setting new paths resets first, and each reset raises the generation number, which marks
 * addresses resolved earlier as outdated.
 */
#include "core/library_binder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

namespace nerx {

namespace {

constexpr const char* kLibraryName = "libNerxPix.so";

struct BinderState {
  void* handle = nullptr;
  bool tried = false;
  bool paths_set = false;
  std::vector<std::string> paths;
  std::set<std::string> reported;
  uint32_t generation = 1;
};

BinderState& State() {
  static BinderState state;
  return state;
}

std::string ProgramFolder() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* OpenLibrary() {
  BinderState& s = State();
  // A failed search counts as tried too: later calls get null without searching or printing again.
  if (s.tried) return s.handle;
  s.tried = true;
  const std::vector<std::string> paths = s.paths_set ? s.paths : LibraryBinder::DefaultSearchPaths();
  std::string errors;
  for (const std::string& path : paths) {
    // RTLD_NOW resolves the library's functions here, so one with a missing dependency fails now
    // and the next path is tried, not at some later call.
    s.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (s.handle) return s.handle;
    const char* e = dlerror();
    errors += "\n  " + path + ": " + (e ? e : "not found");
  }
  std::fprintf(stderr, "Nerx Veltrane: the graphics library %s could not be loaded; drawing is skipped.%s\n",
               kLibraryName, errors.c_str());
  return nullptr;
}

}  // namespace

std::vector<std::string> LibraryBinder::DefaultSearchPaths() {
  std::vector<std::string> paths;
  std::string folder = ProgramFolder();
  if (!folder.empty()) paths.push_back(folder + "/" + kLibraryName);
  // A name without a slash makes dlopen use the system's library search, after the program's own
  // folder.
  paths.push_back(kLibraryName);
  return paths;
}

void* LibraryBinder::Resolve(const char* name) {
  void* handle = OpenLibrary();
  if (!handle) return nullptr;
  dlerror();
  void* p = dlsym(handle, name);
  // insert reports true only for a new name, so each missing export is printed once until a reset.
  if (!p && State().reported.insert(name).second) {
    std::fprintf(stderr, "Nerx Veltrane: the graphics library has no export %s; that step is skipped.\n", name);
  }
  return p;
}

void LibraryBinder::SetSearchPaths(std::vector<std::string> paths) {
  // Must come first, as it clears both fields set below. An empty list still counts as set and
  // replaces the default paths.
  Reset();
  State().paths = std::move(paths);
  State().paths_set = true;
}

void LibraryBinder::Reset() {
  BinderState& s = State();
  // Addresses resolved from this handle must not be called once it is closed.
  if (s.handle) dlclose(s.handle);
  s.handle = nullptr;
  s.tried = false;
  s.paths_set = false;
  s.paths.clear();
  s.reported.clear();
  ++s.generation;
}

uint32_t LibraryBinder::Generation() { return State().generation; }

namespace lib {

void ResetBindings() {
  for (BoundExportBase* b : BoundExportBase::All()) b->RemoveFake();
  LibraryBinder::Reset();
}

}  // namespace lib

}  // namespace nerx
