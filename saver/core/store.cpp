/*
 * Keeps settings and system values in two maps and decides which store the settings functions
 * reach. CurrentStore follows one process-wide pointer, which InstallStore and ScopedStore change
 * without locking; while it is null, calls land in the MemoryStore that FallbackStore holds. The
 * writing methods of MemoryStore put the read-only check and the write count on top of the direct
 * setters.
 */
#include "core/store.h"

namespace nerx {

namespace {

// Built on the first call, so it is ready even if a static initialiser elsewhere reads a setting.
MemoryStore& FallbackStore() {
  static MemoryStore store;
  return store;
}

SettingsStore* g_current = nullptr;

}  // namespace

Hive HiveFromSelector(int16_t selector) {
  switch (selector) {
    case 0: return Hive::LocalMachine;
    case 1: return Hive::CurrentUser;
    case 2: return Hive::ClassesRoot;
    default: return Hive::Users;
  }
}

std::optional<std::string> MemoryStore::Read(const SettingAddress& at) {
  return Get(at.section, at.key, at.product, at.hive);
}

bool MemoryStore::Write(const SettingAddress& at, std::string_view text) {
  if (readOnly) return false;
  Set(at.section, at.key, text, at.product, at.hive);
  ++writeCount;
  return true;
}

std::optional<SystemValue> MemoryStore::ReadSystem(Hive root, std::string_view path, std::string_view name) {
  // System keys fill three of the four tuple fields; SetSystem must leave the last one empty too,
  // or lookups miss.
  auto it = system_.find(Key{static_cast<int>(root), std::string(path), std::string(name), {}});
  if (it == system_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::WriteSystemText(Hive root, std::string_view path, std::string_view name, std::string_view text) {
  if (readOnly) return false;
  SystemValue v;
  v.text = std::string(text);
  SetSystem(root, path, name, v);
  ++writeCount;
  return true;
}

void MemoryStore::Set(std::string_view section, std::string_view key, std::string_view text,
                      std::string_view product, Hive hive) {
  // Get has to build the tuple in this same order, which differs from the parameter order.
  values_[Key{static_cast<int>(hive), std::string(product), std::string(section), std::string(key)}] =
      std::string(text);
}

std::optional<std::string> MemoryStore::Get(std::string_view section, std::string_view key,
                                            std::string_view product, Hive hive) const {
  auto it = values_.find(Key{static_cast<int>(hive), std::string(product), std::string(section), std::string(key)});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::SetSystem(Hive root, std::string_view path, std::string_view name, SystemValue value) {
  system_[Key{static_cast<int>(root), std::string(path), std::string(name), {}}] = std::move(value);
}

void MemoryStore::Clear() {
  values_.clear();
  system_.clear();
  writeCount = 0;
}

SettingsStore& CurrentStore() { return g_current ? *g_current : FallbackStore(); }

void InstallStore(SettingsStore* store) { g_current = store; }

// The old pointer is saved before the body replaces it, so nested scopes restore correctly in
// reverse order.
ScopedStore::ScopedStore(SettingsStore* store) : previous_(g_current) { g_current = store; }
ScopedStore::~ScopedStore() { g_current = previous_; }

}  // namespace nerx
