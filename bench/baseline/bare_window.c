/* A minimal WebKitGTK 4.1 window for the baseline benchmark: loads the page at argv[1],
 * prints "load-finished <monotonic ns>" once it has loaded and every message the page posts
 * to window.webkit.messageHandlers.bench, one per line, on standard output. */
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

/* Nanoseconds on a clock that setting the wall time does not move. The cast comes before the
   multiplication so that it is done in 64 bits: 2 s and 5 ns give 2000000005. */
static long long monotonic_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent ev, gpointer data) {
  (void)view;
  (void)data;
  /* The signal also fires for earlier stages of a load, such as started and committed. */
  if (ev != WEBKIT_LOAD_FINISHED) return;
  printf("load-finished %lld\n", monotonic_ns());
  /* Standard output into a pipe is fully buffered, so without the flush a reading process would
     get the line late. */
  fflush(stdout);
}

static void on_message(WebKitUserContentManager *m, WebKitJavascriptResult *result, gpointer data) {
  (void)m;
  (void)data;
  JSCValue *value = webkit_javascript_result_get_js_value(result);
  /* The string belongs to this function and is freed below, while the value stays owned by the
     result. */
  char *text = jsc_value_to_string(value);
  printf("%s\n", text);
  fflush(stdout);
  g_free(text);
}

static void on_terminated(WebKitWebView *view, WebKitWebProcessTerminationReason reason, gpointer data) {
  (void)view;
  (void)data;
  /* Written as one JSON line on the same stream as the page's messages, so a reader waiting for
     one learns that the page is gone. The main loop keeps running. */
  printf("{\"lost\":\"the web process ended (reason %d)\"}\n", (int)reason);
  fflush(stdout);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager *ucm = webkit_user_content_manager_new();
  /* Connected before the handler is registered, so no message can arrive unheard. The signal's
     detail and the registered name must both be "bench". */
  g_signal_connect(ucm, "script-message-received::bench", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler(ucm, "bench");
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(ucm);
  WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  /* Both view signals are connected before the load starts, so that none of its events is missed. */
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 760);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
