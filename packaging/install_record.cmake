# Run by `cmake --install` around the install rules (install(SCRIPT) in
# CMakeLists.txt), with PELATONE_RECORD_STEP "before" or "after". An install
# onto the host (no DESTDIR: CPack's staged installs are left out, so a
# package built later in the same folder does not change the record) adds
# what it put there to PELATONE_RECORD, a file in the build folder: the
# files installed and the folders it had to make, deepest first. The
# uninstall script removes exactly those, and a folder only once it is
# empty; the folders that were there before (/usr/local/bin on Debian) stay.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

if(PELATONE_RECORD_STEP STREQUAL "before")
  set(pelatone_made_folders "")
  foreach(destination ${PELATONE_DESTINATIONS})
    set(folder "${CMAKE_INSTALL_PREFIX}/${destination}")
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE "/+$" "" folder "${folder}")
    while(NOT folder STREQUAL "" AND NOT EXISTS "${folder}")
      list(APPEND pelatone_made_folders "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES pelatone_made_folders)
  return()
endif()

set(lines "")
foreach(installed ${CMAKE_INSTALL_MANIFEST_FILES})
  string(APPEND lines "file ${installed}\n")
endforeach()
# A folder always has a longer path than the folder that holds it.
set(by_length "")
foreach(folder ${pelatone_made_folders})
  string(LENGTH "${folder}" length)
  math(EXPR key "100000 - ${length}")
  list(APPEND by_length "${key} ${folder}")
endforeach()
list(SORT by_length COMPARE NATURAL)
foreach(entry ${by_length})
  string(REGEX REPLACE "^[0-9]+ " "" folder "${entry}")
  string(APPEND lines "folder ${folder}\n")
endforeach()
file(APPEND "${PELATONE_RECORD}" "${lines}")
