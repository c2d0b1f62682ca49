#include "ambrelith/plugins/permissions.h"
#include "facility_registration.h"

namespace amb::plugins {
namespace {

// A desktop process may use the microphone, files and notifications without
// asking; the system itself guards the rest.
class DesktopPermissions final : public Permissions {
public:
    PermissionStatus status(Permission) const override { return PermissionStatus::Granted; }
    PermissionStatus request(Permission) override { return PermissionStatus::Granted; }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void PermissionsPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::Permissions, amb::plugins::DesktopPermissions>(registrar);
}
