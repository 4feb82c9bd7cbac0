# The program: host logic, the GTK + WebKitGTK backend and the entry point.
# The backend's objects go into the program as they are: it defines the
# framework's build_platform_app, which shell calls.
if(NOT LQ_TESTS_ONLY)
  pkg_check_modules(GTKWEB REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
  lq_folder(framework/gtk OBJECT TARGET lq_gtk BUILDS_ON base framework)
  target_link_libraries(lq_gtk PUBLIC PkgConfig::GTKWEB)
  add_executable(lumenquill ${CMAKE_SOURCE_DIR}/src/main.cpp)
  target_link_libraries(lumenquill PRIVATE lq_assets lq_host lq_gtk)
else()
  # Not built without the program, but its includes are still checked.
  set_property(GLOBAL APPEND PROPERTY LQ_FOLDER_TABLE "framework/gtk=base,framework")
endif()
