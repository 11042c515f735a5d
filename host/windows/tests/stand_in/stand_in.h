#pragma once
// What the tests and the stand-in engine agree on. The stand-in takes its
// orders from the environment, so that a test can give them to a host it
// starts as well as to one it runs in its own process.

#include <windows.h>

namespace pelm::standin {

// Lines of what the stand-in was asked, in UTF-8, appended to this file.
constexpr wchar_t kLogVariable[] = L"PELM_STAND_IN_LOG";
// The DPI every monitor reports (96 when unset).
constexpr wchar_t kDpiVariable[] = L"PELM_STAND_IN_DPI";
// "engine" or "view": which part fails to start.
constexpr wchar_t kFailVariable[] = L"PELM_STAND_IN_FAIL";
// How long the first frame takes, in milliseconds (none when unset).
constexpr wchar_t kFrameDelayVariable[] = L"PELM_STAND_IN_FRAME_DELAY_MS";

// A top-level message the stand-in's hook answers itself.
constexpr UINT kHandledMessage = WM_APP + 0x42;
constexpr LRESULT kHandledResult = 0x1234;

} // namespace pelm::standin
