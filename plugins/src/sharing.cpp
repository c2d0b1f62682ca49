#include "ambrelith/plugins/sharing.h"
#include "facility_registration.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace amb::plugins {
namespace {

// No share sheet on the desktop: the nearest thing is the file's folder in
// the file manager, where the user can take it further.
class DesktopShare final : public Share {
public:
    ShareOutcome shareFile(const QString& path, const QString&) override {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists()) return ShareOutcome::Unavailable;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath())) ? ShareOutcome::Shown
                                                                                  : ShareOutcome::Unavailable;
    }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void SharingPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::Share, amb::plugins::DesktopShare>(registrar);
}
