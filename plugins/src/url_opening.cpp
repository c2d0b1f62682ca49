/*
 * Hands local files and URLs to the desktop through QDesktopServices and passes its yes or no
 * back; input refused here never reaches the system.
 */
#include "ambrelith/plugins/url_opening.h"
#include "facility_registration.h"

#include <QDesktopServices>
#include <QUrl>

namespace amb::plugins {
namespace {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openFile(const QString& path) override {
        // fromLocalFile keeps "#", "?" and "%" in a file name part of the name.
        if (path.isEmpty()) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    bool openUrl(const QString& url) override {
        const QUrl parsed(url, QUrl::StrictMode);
        // The scheme test is needed because "example.com/page" is a valid relative URL: it parses,
        // has no scheme and is answered false.
        if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
        return QDesktopServices::openUrl(parsed);
    }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void UrlOpeningPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::UrlLauncher, amb::plugins::DesktopUrlLauncher>(registrar);
}
