# Documents: the system font list comes from fontconfig.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(lq_documents PUBLIC PkgConfig::FONTCONFIG)
