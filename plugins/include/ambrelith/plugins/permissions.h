// Permissions facility ("ambrelith/permissions"). A desktop asks for none, so
// the desktop library answers granted for every one.
#pragma once

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

enum class Permission { Microphone, Camera, Notifications, Storage, Photos };
enum class PermissionStatus { Granted, Denied };

class Permissions {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_PERMISSIONS;
    virtual ~Permissions() = default;
    virtual PermissionStatus status(Permission permission) const = 0;
    virtual PermissionStatus request(Permission permission) = 0;
};

}  // namespace amb::plugins
