# The program's version for the host's sources, from the project version above.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/lq_version.h
  CONTENT "#pragma once\n// Made by cmake/version.cmake from the project version; do not edit.\n#define LQ_VERSION \"${PROJECT_VERSION}\"\n")
