# The install step, as a user runs it: cmake --install BUILD --prefix PREFIX
# --strip puts the program, stripped, in PREFIX/bin, its manual page in
# PREFIX/share/man/man1 and its bash completion in
# PREFIX/share/bash-completion/completions; the page renders without a
# warning.
#   cmake -DBUILD=... -DPREFIX=... -DSOURCE=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
if(NOT EXISTS ${PREFIX}/bin/vorn)
  message(FATAL_ERROR "no ${PREFIX}/bin/vorn")
endif()
# Stripped: smaller than the built program, which keeps its symbols.
file(SIZE ${BUILD}/vorn built_size)
file(SIZE ${PREFIX}/bin/vorn installed_size)
if(NOT installed_size LESS built_size)
  message(FATAL_ERROR "${PREFIX}/bin/vorn (${installed_size} bytes) is not stripped: the build's has ${built_size}")
endif()
# It runs: --version ends with 0.
execute_process(COMMAND ${PREFIX}/bin/vorn --version RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed vorn --version ends with ${status}")
endif()
file(READ ${SOURCE}/docs/vorn.1 source_page)
file(READ ${PREFIX}/share/man/man1/vorn.1 installed_page)
if(NOT installed_page STREQUAL source_page)
  message(FATAL_ERROR "${PREFIX}/share/man/man1/vorn.1 is not docs/vorn.1")
endif()
file(READ ${SOURCE}/completion/vorn source_completion)
set(completion ${PREFIX}/share/bash-completion/completions/vorn)
if(NOT EXISTS ${completion})
  message(FATAL_ERROR "no ${completion}")
endif()
file(READ ${completion} installed_completion)
if(NOT installed_completion STREQUAL source_completion)
  message(FATAL_ERROR "${completion} is not completion/vorn")
endif()
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff is missing (scripts/install-deps test)")
endif()
execute_process(COMMAND ${GROFF} -man -ww -z ${PREFIX}/share/man/man1/vorn.1
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww on the manual page: ${status}\n${warnings}")
endif()
file(REMOVE_RECURSE ${PREFIX})
