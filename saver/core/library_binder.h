// Binding of the graphics library libNerxPix.so at run time.
//
// The program does not link the library: each export is looked up by name on
// its first call, in libNerxPix.so beside the program first, then on the
// default search path. A missing library or export is reported once on
// standard error; the call then returns false and the caller takes its own
// fallback path:
//
//   if (!nerx::lib::InitRandomArray()) { /* library missing: go on without */ }
//
// Tests replace an export with a fake (any callable with the export's
// arguments), which then receives every call instead of the library:
//
//   nerx::lib::SetBrightVeltrane.InstallFake([&](auto... a) { ... });
//   ...
//   nerx::lib::ResetBindings();  // removes every fake and forgets the library
#ifndef NERX_CORE_LIBRARY_BINDER_H
#define NERX_CORE_LIBRARY_BINDER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nerxpix.h"

namespace nerx {

class LibraryBinder {
 public:
  // The export's address, or nullptr (reported once per name) when the
  // library or the export is missing.
  static void* Resolve(const char* name);
  // Where the library is looked for, in order; the default is the program's
  // own folder, then the bare name for the default search path.
  static void SetSearchPaths(std::vector<std::string> paths);
  static std::vector<std::string> DefaultSearchPaths();
  // Closes the library and forgets what was bound and reported.
  static void Reset();
  // Changes with every Reset, so cached bindings are looked up again.
  static uint32_t Generation();
};

class BoundExportBase {
 public:
  virtual void RemoveFake() = 0;
  // True when the library has the export (binds it).
  virtual bool Resolves() = 0;
  virtual const char* ExportName() const = 0;
  static std::vector<BoundExportBase*>& All() {
    static std::vector<BoundExportBase*> all;
    return all;
  }

 protected:
  BoundExportBase() { All().push_back(this); }
  ~BoundExportBase() = default;
};

template <typename Signature>
class BoundExport;

template <typename R, typename... Args>
class BoundExport<R(Args...)> final : public BoundExportBase {
 public:
  using Pointer = R (*)(Args...);

  explicit BoundExport(const char* name) : name_(name) {}
  BoundExport(const BoundExport&) = delete;
  BoundExport& operator=(const BoundExport&) = delete;

  // Calls the fake or the library; false when neither is there.
  bool operator()(Args... args) {
    if (fake_) {
      fake_(args...);
      return true;
    }
    Pointer p = Get();
    if (!p) return false;
    p(args...);
    return true;
  }

  // The library's function, bound on first use (nullptr when missing).
  Pointer Get() {
    if (generation_ != LibraryBinder::Generation() || !looked_up_) {
      pointer_ = reinterpret_cast<Pointer>(LibraryBinder::Resolve(name_));
      generation_ = LibraryBinder::Generation();
      looked_up_ = true;
    }
    return pointer_;
  }

  template <typename F>
  void InstallFake(F&& fake) {
    fake_ = std::function<void(Args...)>(std::forward<F>(fake));
  }
  void RemoveFake() override { fake_ = nullptr; }
  bool HasFake() const { return static_cast<bool>(fake_); }
  bool Resolves() override { return Get() != nullptr; }
  const char* ExportName() const override { return name_; }

 private:
  const char* name_;
  Pointer pointer_ = nullptr;
  uint32_t generation_ = 0;
  bool looked_up_ = false;
  std::function<void(Args...)> fake_;
};

}  // namespace nerx

// One binding per export the program calls (the library's ordinal in the
// comment), typed from the library header.
#define NERX_BIND_EXPORT(name) inline ::nerx::BoundExport<decltype(::name)> name{#name}

namespace nerx::lib {

NERX_BIND_EXPORT(BlendPixelRGB32);          // 1
NERX_BIND_EXPORT(BlendPixel32Filter);       // 2
NERX_BIND_EXPORT(BlendPixelDeskRGB32Mask);  // 3
NERX_BIND_EXPORT(CopyRGBtoBMP);             // 4
NERX_BIND_EXPORT(MultDesktopIntensity);     // 5
NERX_BIND_EXPORT(SetBrightVeltrane);        // 9
NERX_BIND_EXPORT(CalcHueConeBrightness);    // 13
NERX_BIND_EXPORT(DisplayCreditsPellory);    // 14
NERX_BIND_EXPORT(InitRandomArray);          // 15
NERX_BIND_EXPORT(PlotMessage);              // 16

// Removes every fake and makes the next call bind the library again.
void ResetBindings();

}  // namespace nerx::lib

#endif
