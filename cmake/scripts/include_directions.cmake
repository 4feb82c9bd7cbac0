# Checks that every folder of src/ includes only itself and the folders it
# builds on, as CMakeLists.txt declares them. Run by the build (cmake -P):
#
#   -DSOURCE_DIR=<src>  the folder that holds the subsystem folders
#   -DTABLE=<rows>      one row per folder, "folder=dep,dep|..."; a folder's
#                       tools/ and build/ subfolders count as the folder itself
#   -DSTAMP=<file>      touched when every include is in order
#
# An include is read by its path: "shell/run.h" names the folder shell,
# "framework/gtk/main_thread.h" the folder framework/gtk when that has a row
# of its own. Includes without a folder (generated headers) are not checked;
# quoted includes of a folder that has no row fail.
cmake_minimum_required(VERSION 3.25)

set(folders "")
string(REPLACE "|" ";" rows "${TABLE}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${row}")
  set(folder "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" deps "${CMAKE_MATCH_2}")
  list(APPEND folders "${folder}")
  set(allowed_${folder} "${folder};${deps}")
endforeach()

set(faults "")
foreach(folder IN LISTS folders)
  file(GLOB files LIST_DIRECTORIES false
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
    ${SOURCE_DIR}/${folder}/tools/*.h ${SOURCE_DIR}/${folder}/tools/*.cpp
    ${SOURCE_DIR}/${folder}/build/*.h ${SOURCE_DIR}/${folder}/build/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
      # The longest folder with a row that the path lies in.
      set(target "")
      foreach(candidate IN LISTS folders)
        string(LENGTH "${candidate}" n)
        string(LENGTH "${target}" m)
        if(path MATCHES "^${candidate}/" AND n GREATER m)
          set(target "${candidate}")
        endif()
      endforeach()
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      if(target STREQUAL "")
        list(APPEND faults "src/${shown}: \"${path}\" is in no folder of the table")
      elseif(NOT target IN_LIST allowed_${folder})
        list(APPEND faults "src/${shown}: \"${path}\" reaches up into ${target}, which ${folder} does not build on")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the folder directions (CMakeLists.txt declares them):\n  ${text}\n"
                      "Move the shared piece down into a lower folder (base/ holds what every folder uses).")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
