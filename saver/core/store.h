// The settings store the portable code reads and writes through.
//
// A setting is addressed by hive selector, product, section and key, and its
// value is always text. The program's own settings live under
// "SOFTWARE\Nerx\" + product + "\" + section of the chosen hive; a section may
// contain "\" ("General\Main" is the subkey Main of General).
//
// System values outside the program's key (the screen-saver values of
// "Control Panel\Desktop", system information) are a second, smaller surface
// of the same store: text or a 32-bit number under a root and a path.
//
// The platform installs its store at start-up (saver/platform/settings_store_qt.h);
// tests install a MemoryStore. Without an installed store a process-wide
// MemoryStore is used, so nothing ever writes a real file by accident.
#ifndef NERX_CORE_STORE_H
#define NERX_CORE_STORE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace nerx {

// Hive selectors as the settings functions take them: 0 = local machine,
// 1 = current user (every caller of the program), 2 = classes root, any other
// value = users.
enum class Hive : int16_t { LocalMachine = 0, CurrentUser = 1, ClassesRoot = 2, Users = 3 };
Hive HiveFromSelector(int16_t selector);

struct SettingAddress {
  Hive hive = Hive::CurrentUser;
  std::string product;  // "Veltrane" or "Nerx_ALL"
  std::string section;  // "General", "General\Main", ...
  std::string key;
};

// A system value: either text or a 32-bit number (a DWORD).
struct SystemValue {
  bool isNumber = false;
  uint32_t number = 0;
  std::string text;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or empty when the key or the value does not exist or
  // cannot be read. Reading never needs write access.
  virtual std::optional<std::string> Read(const SettingAddress& at) = 0;
  // True when the text was stored (and, for a file, flushed).
  virtual bool Write(const SettingAddress& at, std::string_view text) = 0;

  // System values, addressed by root, a path below it ("Control Panel\Desktop")
  // and a value name.
  virtual std::optional<SystemValue> ReadSystem(Hive root, std::string_view path, std::string_view name) = 0;
  virtual bool WriteSystemText(Hive root, std::string_view path, std::string_view name, std::string_view text) = 0;
};

// In-memory store over maps, for tests and as the fallback of the process.
class MemoryStore : public SettingsStore {
 public:
  std::optional<std::string> Read(const SettingAddress& at) override;
  bool Write(const SettingAddress& at, std::string_view text) override;
  std::optional<SystemValue> ReadSystem(Hive root, std::string_view path, std::string_view name) override;
  bool WriteSystemText(Hive root, std::string_view path, std::string_view name, std::string_view text) override;

  // Direct access for tests (no trimming, no checks).
  void Set(std::string_view section, std::string_view key, std::string_view text,
           std::string_view product = "Veltrane", Hive hive = Hive::CurrentUser);
  std::optional<std::string> Get(std::string_view section, std::string_view key,
                                 std::string_view product = "Veltrane", Hive hive = Hive::CurrentUser) const;
  void SetSystem(Hive root, std::string_view path, std::string_view name, SystemValue value);
  void Clear();

  // A read-only store: every write fails, reads still work.
  bool readOnly = false;
  int writeCount = 0;

 private:
  using Key = std::tuple<int, std::string, std::string, std::string>;
  std::map<Key, std::string> values_;
  std::map<Key, SystemValue> system_;
};

// The store every settings function uses. InstallStore(nullptr) goes back to
// the process's own MemoryStore. The store is not owned.
SettingsStore& CurrentStore();
void InstallStore(SettingsStore* store);

// Installs a store for the lifetime of a scope (tests).
class ScopedStore {
 public:
  explicit ScopedStore(SettingsStore* store);
  ~ScopedStore();
  ScopedStore(const ScopedStore&) = delete;
  ScopedStore& operator=(const ScopedStore&) = delete;

 private:
  SettingsStore* previous_;
};

}  // namespace nerx

#endif
