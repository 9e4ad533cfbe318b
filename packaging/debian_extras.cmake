# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# package. The manual page and the changelog are compressed as Debian keeps
# them (gzip -9n: best compression, no name or time stamp, so that the same
# text gives the same bytes), and the copyright file and the changelog go
# where Debian looks for them. file(COPY), not file(INSTALL): the staging
# folder is already the whole path, and file(INSTALL) would put DESTDIR in
# front of it again.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/pelatone")
file(COPY "${CPACK_PELATONE_PACKAGING}/copyright" "${CPACK_PELATONE_PACKAGING}/changelog"
     DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

foreach(text "${root}/share/man/man1/pelatone.1" "${doc}/changelog")
  if(NOT EXISTS "${text}")
    message(FATAL_ERROR "${text} was not staged")
  endif()
  execute_process(COMMAND gzip -9nf "${text}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${text} failed: ${status}")
  endif()
endforeach()
