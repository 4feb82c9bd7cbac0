// Turns a finished builder into the GTK application.
#include <gtk/gtk.h>

#include <cstring>

#include "framework/builder.h"
#include "framework/gtk/gtk_app.h"
#include "framework/gtk/main_thread.h"

namespace lq::fw {

// The flag with which WebKitWebDriver starts the program; only then may the
// driver take control of a page.
static constexpr const char* kAutomationFlag = "--automation";

std::unique_ptr<RunnableApp> build_platform_app(AppBuilder&& builder, AppContext&& context, int argc, char** argv,
                                                std::string& error) {
  bool automation = false;
  std::vector<std::string> all;
  std::vector<std::string> rest;
  for (int i = 0; i < argc; ++i) {
    all.emplace_back(argv[i]);
    if (i == 0) continue;
    if (std::strcmp(argv[i], kAutomationFlag) == 0)
      automation = true;
    else
      rest.emplace_back(argv[i]);
  }
  g_set_prgname("lumenquill");
  g_set_application_name(context.product_name.c_str());
  // Window positions must be readable and settable: X11 only.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "failed to initialise GTK: cannot open the X11 display";
    return nullptr;
  }
  gtk::MainThread::init();
  auto app = std::make_unique<gtk::GtkApp>(std::move(builder), std::move(context), std::move(all), automation);
  app->set_args(std::move(rest));
  return app;
}

}  // namespace lq::fw
