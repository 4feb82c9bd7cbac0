# Desktop integration: the launcher entry and the program's icon.
if(NOT LQ_TESTS_ONLY)
  include(GNUInstallDirs)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumenquill.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/lumenquill.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps)
endif()
