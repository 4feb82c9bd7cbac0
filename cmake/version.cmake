# The program's version for the host's sources, from the project version above.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/lq_version.h
  CONTENT "#pragma once\n// Made by cmake/version.cmake from the project version; do not edit.\n#define LQ_VERSION \"${PROJECT_VERSION}\"\n#define LQ_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}\n#define LQ_VERSION_MINOR ${PROJECT_VERSION_MINOR}\n#define LQ_VERSION_PATCH ${PROJECT_VERSION_PATCH}\n")
