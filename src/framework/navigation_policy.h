#pragma once
// Which navigations a page's webview may make. A page holds the user's
// unsaved documents, so nothing may unload it once it is there: no reload, no
// history step, no link or form to another document, and nothing outside the
// program's own pages. The host itself may still load a page (the first
// load, a reload after the page's process crashed).
#include <string>

namespace lq::fw {

enum class NavigationKind {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other,  // a load asked for by the host (or by script setting the location)
};

struct NavigationRequest {
  NavigationKind kind = NavigationKind::Other;
  std::string uri;          // where it goes
  std::string current_uri;  // the page shown now; empty before the first load
  bool host_reload = false; // the host reloads a crashed page
};

// The program's own pages: the only documents a window shows, and the only
// ones whose messages the bridge takes. Documents of other schemes (data:,
// about:, blob:) are refused, in the window and in frames inside it alike.
bool is_own_page_uri(const std::string& uri);

// True when the navigation may go ahead.
bool navigation_allowed(const NavigationRequest& request);

}  // namespace lq::fw
