#pragma once
// Messages between a page tree window and its pages, by the platform's numbers.

#include <cstdint>

// wParam = index of the page to show.
inline constexpr uint32_t WM_SHOWPAGE = 0x8064;
// A page loaded settings: the window refreshes the pages below the one shown.
inline constexpr uint32_t WM_REFRESHPAGES = 0x8065;
// A notification to a page: wParam = sender id, lParam = code.
inline constexpr uint32_t WM_NOTIFY = 0x004E;
// The notification code of the help button.
inline constexpr int32_t kNotifyHelp = -205;
