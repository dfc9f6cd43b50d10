#include "platform/settings_store_qt.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace nerx::platform {

namespace {

constexpr const char* kSystemFile = "SystemKeys";

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString GroupOf(std::string_view section) {
  QString g = Q(section);
  g.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return g;
}

// These names are part of the stored group, so changing one cuts off the values already saved
// under it.
const char* RootName(Hive root) {
  switch (root) {
    case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Hive::CurrentUser: return "HKEY_CURRENT_USER";
    case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case Hive::Users: return "HKEY_USERS";
  }
  return "HKEY_USERS";
}

// An unquoted a,b in the file arrives as a list of two and leaves as "a,b". QSettings quotes
// commas in what it writes itself, so those values come back as one string.
std::string TextOf(const QVariant& v) {
  // A hand-edited value with commas comes back as a list: join it again.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
  return v.toString().toStdString();
}

}  // namespace

QtSettingsStore::QtSettingsStore(QString baseFolder) : base_(std::move(baseFolder)) {}

// Must build the same path as Open: base folder /tmp/t and product Veltrane give
// /tmp/t/Nerx/Veltrane.ini. Without a base, a temporary QSettings is asked for its file name.
QString QtSettingsStore::FileFor(std::string_view product) const {
  if (!base_.isEmpty()) return base_ + QStringLiteral("/Nerx/") + Q(product) + QStringLiteral(".ini");
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Nerx"), Q(product));
  return s.fileName();
}

namespace {

// An object opened on an explicit file has no fallback files, so only the second form has to turn
// them off.
std::unique_ptr<QSettings> Open(const QString& base, std::string_view product) {
  if (!base.isEmpty()) {
    return std::make_unique<QSettings>(base + QStringLiteral("/Nerx/") + Q(product) + QStringLiteral(".ini"),
                                       QSettings::IniFormat);
  }
  auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Nerx"), Q(product));
  // The user's own file only: no organisation-wide or system-wide file may
  // stand in for a missing value.
  s->setFallbacksEnabled(false);
  return s;
}

}  // namespace

// A missing key or another hive gives nullopt; a key stored with empty text is present and gives
// an empty string.
std::optional<std::string> QtSettingsStore::Read(const SettingAddress& at) {
  if (at.hive != Hive::CurrentUser) return std::nullopt;
  auto s = Open(base_, at.product);
  s->beginGroup(GroupOf(at.section));
  QVariant v = s->value(Q(at.key));
  if (!v.isValid()) return std::nullopt;
  return TextOf(v);
}

bool QtSettingsStore::Write(const SettingAddress& at, std::string_view text) {
  if (at.hive != Hive::CurrentUser) return false;
  auto s = Open(base_, at.product);
  s->beginGroup(GroupOf(at.section));
  s->setValue(Q(at.key), Q(text));
  s->endGroup();
  // setValue only changes memory; without sync() first, status() could not report a failed write.
  s->sync();
  return s->status() == QSettings::NoError;
}

std::optional<SystemValue> QtSettingsStore::ReadSystem(Hive root, std::string_view path, std::string_view name) {
  auto s = Open(base_, kSystemFile);
  s->beginGroup(QString::fromLatin1(RootName(root)) + QLatin1Char('/') + GroupOf(path));
  QVariant v = s->value(Q(name));
  if (!v.isValid()) return std::nullopt;
  std::string text = TextOf(v);
  SystemValue value;
  // "dword:0000002a" gives the number 42. Digits that are not hexadecimal or exceed 32 bits make
  // the value count as missing.
  if (text.rfind("dword:", 0) == 0) {
    bool ok = false;
    uint n = QString::fromStdString(text.substr(6)).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    value.isNumber = true;
    value.number = n;
    return value;
  }
  // Removes one marker only, so "sz:sz:a" reads as "sz:a".
  if (text.rfind("sz:", 0) == 0) text.erase(0, 3);
  value.text = std::move(text);
  return value;
}

bool QtSettingsStore::WriteSystemText(Hive root, std::string_view path, std::string_view name,
                                      std::string_view text) {
  auto s = Open(base_, kSystemFile);
  s->beginGroup(QString::fromLatin1(RootName(root)) + QLatin1Char('/') + GroupOf(path));
  // Texts that would look like the stand-in's own markers are marked as text.
  QString value = Q(text);
  // "dword:5" meant as text is stored as "sz:dword:5" and so is not read back as a number. Other
  // texts are stored unmarked.
  if (value.startsWith(QLatin1String("dword:")) || value.startsWith(QLatin1String("sz:"))) {
    value.prepend(QLatin1String("sz:"));
  }
  s->setValue(Q(name), value);
  s->endGroup();
  s->sync();
  return s->status() == QSettings::NoError;
}

}  // namespace nerx::platform
