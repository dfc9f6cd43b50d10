// Stands in for ShellExecute(owner, "Open", link): a web address or a
// "mailto:" link handed to the desktop (QDesktopServices::openUrl, which runs
// xdg-open or $BROWSER under X11). Only http, https and mailto links are
// opened; anything else is refused as a link that could not be opened.
// Cannot: tell whether the browser or mail program then showed the link (a
// started xdg-open counts as success).
#ifndef NERX_PLATFORM_LINKS_QT_H
#define NERX_PLATFORM_LINKS_QT_H

#include <QUrl>
#include <functional>
#include <string_view>

class QWidget;

namespace nerx::platform {

// The link as a URL when it is a valid http, https or mailto link (strictly
// encoded text, scheme in any case); an invalid QUrl otherwise.
QUrl AcceptedLink(std::string_view link);

// Opens the link; on any failure shows the information box "The Web Page
// could not be reached." with the link, owned by owner.
void OpenLink(QWidget* owner, std::string_view link);

// The opener behind OpenLink (QDesktopServices::openUrl by default); tests
// install one that records the URL. Returns the one it replaces.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace nerx::platform

#endif
