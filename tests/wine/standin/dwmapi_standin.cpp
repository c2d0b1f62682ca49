// Loaded in place of the system's dwmapi.dll (WINEDLLOVERRIDES=dwmapi=n): logs
// the title-bar attribute calls the runner makes.
#include "standin_log.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute,
                                                                       LPCVOID value, DWORD size) {
    const int v = value && size >= sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1;
    StandinLog("DwmSetWindowAttribute attribute=%lu value=%d size=%lu", attribute, v, size);
    return S_OK;
}
