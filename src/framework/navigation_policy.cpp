/*
 * Checks the target address first, then the kind of navigation: Other passes, a reload needs
 * host_reload, history steps and form resubmissions are refused, and links and forms must stay
 * within the current page.
 */
#include "framework/navigation_policy.h"

namespace lq::fw {
namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string without_fragment(const std::string& uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

bool is_own_page_uri(const std::string& uri) {
  return starts_with(uri, "lq://localhost/") || uri == "lq://localhost";
}

bool navigation_allowed(const NavigationRequest& r) {
  if (!is_own_page_uri(r.uri)) return false;
  switch (r.kind) {
    case NavigationKind::Reload:
      return r.host_reload;
    case NavigationKind::BackForward:
    case NavigationKind::FormResubmitted:
      return false;
    case NavigationKind::LinkClicked:
    case NavigationKind::FormSubmitted:
      // Only a move within the page shown (a fragment) keeps the page.
      return !r.current_uri.empty() && without_fragment(r.uri) == without_fragment(r.current_uri);
    case NavigationKind::Other:
      return true;
  }
  return false;
}

}  // namespace lq::fw
