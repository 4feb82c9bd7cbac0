#include "framework/navigation_policy.h"

#include <gtest/gtest.h>

using lq::fw::NavigationKind;
using lq::fw::NavigationRequest;

namespace {

struct Case {
  NavigationKind kind;
  const char* uri;
  const char* current;
  bool host_reload;
  bool allowed;
};

}  // namespace

TEST(NavigationPolicy, APageWithItsDocumentsIsNeverUnloadedByThePageOrTheWebview) {
  const char* index = "lq://localhost/index.html";
  const Case cases[] = {
      // The host's own loads: the first page, a page asked for by the host.
      {NavigationKind::Other, index, "", false, true},
      {NavigationKind::Other, "lq://localhost/settings.html", index, false, true},
      // Reloads (F5, a menu's Reload, location.reload()) only after a crash.
      {NavigationKind::Reload, index, index, false, false},
      {NavigationKind::Reload, index, index, true, true},
      // History steps and resubmissions never.
      {NavigationKind::BackForward, index, index, false, false},
      {NavigationKind::FormResubmitted, index, index, false, false},
      // Links and forms: a fragment of the page shown, nothing else.
      {NavigationKind::LinkClicked, "lq://localhost/index.html#top", index, false, true},
      {NavigationKind::LinkClicked, "lq://localhost/index.html#b", "lq://localhost/index.html#a", false, true},
      {NavigationKind::LinkClicked, "lq://localhost/settings.html", index, false, false},
      {NavigationKind::FormSubmitted, "lq://localhost/index.html?q=1", index, false, false},
      {NavigationKind::LinkClicked, index, "", false, false},
      // Anything outside the program's pages, whoever asks.
      {NavigationKind::Other, "https://example.com/", index, false, false},
      {NavigationKind::LinkClicked, "file:///etc/passwd", index, false, false},
      {NavigationKind::Reload, "https://example.com/", index, true, false},
      {NavigationKind::Other, "lq://otherhost/index.html", index, false, false},
      {NavigationKind::Other, "lq://localhost.x/index.html", index, false, false},
      {NavigationKind::Other, "lq://localhostx/index.html", index, false, false},
      {NavigationKind::Reload, "lq://localhost.x/index.html", "lq://localhost.x/index.html", true, false},
      // Documents made up in the page, in the window or in a frame inside it:
      // they would run outside the pages' policy.
      {NavigationKind::Other, "data:text/html,<script>x()</script>", index, false, false},
      {NavigationKind::Other, "about:srcdoc", index, false, false},
      {NavigationKind::Other, "about:blank", index, false, false},
      {NavigationKind::Other, "blob:lq://localhost/5f0c", index, false, false},
      {NavigationKind::LinkClicked, "data:text/html,x", index, false, false},
  };
  for (const Case& c : cases) {
    NavigationRequest r{c.kind, c.uri, c.current, c.host_reload};
    EXPECT_EQ(lq::fw::navigation_allowed(r), c.allowed)
        << int(c.kind) << " " << c.uri << " from " << c.current << (c.host_reload ? " (host reload)" : "");
  }
}

TEST(NavigationPolicy, OwnPagesAreThoseOfTheAppSchemesOwnHostOnly) {
  // Bridge messages are taken only from these: an address that merely begins
  // like one (another host whose name starts "localhost") is someone else's.
  struct Own {
    const char* uri;
    bool own;
  };
  for (const Own& c : {
           Own{"lq://localhost/index.html", true},
           Own{"lq://localhost/settings.html?section=About", true},
           Own{"lq://localhost/", true},
           Own{"lq://localhost", true},
           Own{"lq://localhost.x/", false},
           Own{"lq://localhost.x/index.html", false},
           Own{"lq://localhostx/", false},
           Own{"lq://localhostx", false},
           Own{"lq://localhost@x/index.html", false},
           Own{"lq://localhost:8080/index.html", false},
           Own{"lq-image://localhost/index.html", false},
           Own{"lq://otherhost/index.html", false},
           Own{"xlq://localhost/index.html", false},
           Own{"", false},
       }) {
    EXPECT_EQ(lq::fw::is_own_page_uri(c.uri), c.own) << c.uri;
  }
}
