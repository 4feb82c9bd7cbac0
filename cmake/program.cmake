# The program: host logic, the GTK + WebKitGTK backend and the entry point.
if(NOT LQ_TESTS_ONLY)
  pkg_check_modules(GTKWEB REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
  file(GLOB LQ_GTK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/framework/gtk/*.cpp)
  add_executable(lumenquill ${CMAKE_SOURCE_DIR}/src/main.cpp ${LQ_GTK_SOURCES})
  target_link_libraries(lumenquill PRIVATE lq_assets lq_host PkgConfig::GTKWEB)
endif()
