/*
 * Connects the information windows to the rest of the program: it installs a Qt input box behind
 * the toolkit-free InputBox call and fills three hooks that open the windows. Until
 * InstallInfoLinks has run, neither is set from here.
 */
#include "info/info_links_qt.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QWidget>

#include "config/props_links.h"
#include "info/frmAbout.h"
#include "info/frmSystemDiag.h"
#include "info/frmWelcome.h"
#include "info/info_texts.h"

namespace nerx {

namespace {

// The classic InputBox over QInputDialog; a cancelled box answers nothing.
std::optional<std::string> QtInputBox(void* owner, std::string_view title, std::string_view prompt,
                                      std::string_view defaultAnswer) {
  // Tells a cancelled box from one accepted with an empty answer, since getText returns an empty
  // string for both.
  bool ok = false;
  QString prompted = QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size()));
  prompted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString answer = QInputDialog::getText(
      static_cast<QWidget*>(owner), QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
      prompted, QLineEdit::Normal,
      QString::fromUtf8(defaultAnswer.data(), static_cast<qsizetype>(defaultAnswer.size())), &ok);
  if (!ok) return std::nullopt;
  return answer.toStdString();
}

}  // namespace

void InstallInfoLinks() {
  SetInputBox(QtInputBox);
  // The reference lets the assignments below change the shared links in place; other hooks keep
  // their values.
  PropsLinks& links = CurrentPropsLinks();
  links.showWelcome = [](QWidget* owner) { ShowWelcomeWindow(owner); };
  links.showAbout = [](QWidget* owner) { ShowAboutWindow(owner); };
  links.showSystemDiag = [](QWidget* owner) { ShowSystemDiagWindow(owner); };
}

}  // namespace nerx
