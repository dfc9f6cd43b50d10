/*
 * Connects the core to its Qt and X11 implementations at start-up. InstallQtPlatform registers the
 * store and the system services first, then the capture, run-loop and message-box services; the
 * last two come from their own files.
 */
#include "platform/system_qt.h"

#include "platform/message_box_qt.h"

#include "platform/run_services_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>

#include "core/store.h"
#include "platform/capture_qt.h"
#include "platform/screens_qt.h"
#include "platform/settings_store_qt.h"
#include "platform/window_finder_x11.h"

namespace nerx::platform {

NumberFormat SystemNumberFormat() {
  QLocale locale = QLocale::system();
  QString decimal = locale.decimalPoint();
  // The decimal mark must not be empty, or whole and fractional digits would run together; the
  // group separator may be. Either can be several bytes long in UTF-8.
  if (decimal.isEmpty()) decimal = QStringLiteral(".");
  return NumberFormat{decimal.toStdString(), locale.groupSeparator().toStdString()};
}

void InstallQtPlatform() {
  // Static, since the core is handed the addresses of these objects and uses them after this
  // function returns.
  static QtSettingsStore store;
  static QtScreenSource screens;
  static X11WindowFinder windows;
  static NoPasswordProvider passwords;
  nerx::InstallStore(&store);
  auto& services = nerx::Services();
  services.screens = &screens;
  services.windows = &windows;
  services.passwords = &passwords;
  services.platformId = [] { return kPlatformIdNt; };
  SetUserNumberFormat(SystemNumberFormat());
  InstallQtCaptureServices();
  InstallRunPlatform();
  InstallQtMessageBox();
  SetWarningBox([](std::string_view title, std::string_view text) {
    const QString t = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    QString m = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    m.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Tested at each warning, not at installation, so a process without a QApplication writes to
    // stderr instead of creating a widget.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QMessageBox::warning(nullptr, t, m);
    } else {
      std::fprintf(stderr, "%s: %s\n", t.toLocal8Bit().constData(), m.toLocal8Bit().constData());
    }
  });
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace nerx::platform
