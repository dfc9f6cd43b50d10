/*
 * Opens web and mail links through a replaceable opener and tells the user when that fails.
 * OpenLink lets AcceptedLink parse and filter the text first; a rejected link and a failed opener
 * end in the same message box.
 */
#include "platform/links_qt.h"

#include <QByteArray>
#include <QDesktopServices>
#include <string>
#include <utility>

#include "core/message_box.h"
#include "core/product.h"

namespace nerx::platform {

namespace {

UrlOpener& InstalledOpener() {
  static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

}  // namespace

// Returns the previous opener so that a caller can put it back later.
UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(InstalledOpener(), std::move(opener)); }

QUrl AcceptedLink(std::string_view link) {
  if (link.empty()) return QUrl();
  const QUrl url = QUrl::fromEncoded(QByteArray(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
  if (!url.isValid()) return QUrl();
  const QString scheme = url.scheme();  // already lower case
  // "mailto:" alone is refused, while "mailto:?subject=x" passes because it has a query. Web links
  // need a host, and schemes other than these three, such as file, yield an invalid QUrl.
  if (scheme == QLatin1String("mailto")) return url.path().isEmpty() && !url.hasQuery() ? QUrl() : url;
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return url.host().isEmpty() ? QUrl() : url;
  return QUrl();
}

void OpenLink(QWidget* owner, std::string_view link) {
  const QUrl url = AcceptedLink(link);
  const UrlOpener& opener = InstalledOpener();
  if (url.isValid() && opener && opener(url)) return;
  std::string text = "The Web Page could not be reached.\r\n\r\nURL:  ";
  // Shows the text as it was given, since a rejected link has no usable URL to print.
  text.append(link);
  MsgBox(text, kMbInformation, product::kName, owner);
}

}  // namespace nerx::platform
