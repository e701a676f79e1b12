# vorn_win_tests.exe: the unit tests of the Windows host (platform/win/'s own,
# beside its files) and those of the code it shares with the Linux host that
# run on any host's files (DOS names and dates, directory searches, the
# journal and its records, the archive library, chunked work on threads),
# built with GoogleTest cross-built by scripts/build-windows. The Linux
# suite runs it under wine (WindowsUnitTests). The shared tests left out
# need POSIX processes or the Linux host's files; one of the list that comes
# to need them leaves it.
find_package(GTest REQUIRED CONFIG)

file(GLOB vorn_win_unit_tests CONFIGURE_DEPENDS src/platform/win/*_test.cc)
set(vorn_win_shared_test_names
    src/datafiles/file_area_record_test.cc
    src/datafiles/journal_format_test.cc
    src/datafiles/journal_recovery_test.cc
    src/datafiles/run_journal_test.cc
    src/datafiles/stored_areas_test.cc
    src/platform/dos/archive_diz_test.cc
    src/platform/dos/crc32_test.cc
    src/platform/dos/created_file_hand_off_test.cc
    src/platform/dos/directory_search_test.cc
    src/platform/dos/dos_name_test.cc
    src/platform/dos/dry_run_file_system_test.cc
    src/platform/dos/little_endian_test.cc
    src/platform/dos/quoted_words_test.cc
    src/platform/dos/watched_file_system_test.cc
    src/platform/dos/zone_offsets_test.cc
    src/platform/drives/file_kinds_test.cc
    src/platform/host_process/chunked_work_test.cc
    src/platform/host_process/delayed_work_test.cc
    src/platform/media/archive_library_test.cc
    src/platform/media/cue_sheet_test.cc
    src/platform/paths/directory_spellings_test.cc
    src/platform/readahead/fetched_directory_test.cc)
# A test moved or gone since is not looked for.
set(vorn_win_shared_tests)
foreach(test IN LISTS vorn_win_shared_test_names)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${test})
    list(APPEND vorn_win_shared_tests ${test})
  endif()
endforeach()
add_executable(vorn_win_tests ${vorn_win_unit_tests} ${vorn_win_shared_tests}
                              tests/doubles/memory_file_system.cc tests/windows/units/test_folder.cc)
target_include_directories(vorn_win_tests PRIVATE tests)
target_link_libraries(vorn_win_tests PRIVATE vorn_core GTest::gtest_main)
target_link_options(vorn_win_tests PRIVATE -static)
# Compiled as the program's own sources are, the POSIX calls answered by
# Windows, and with the few more the tests call.
set_source_files_properties(${vorn_win_unit_tests} ${vorn_win_shared_tests}
                            tests/doubles/memory_file_system.cc PROPERTIES COMPILE_OPTIONS
  "-include;${CMAKE_SOURCE_DIR}/src/platform/win/posix.h;-include;${CMAKE_SOURCE_DIR}/tests/windows/units/test_posix_extras.h;-isystem;${CMAKE_SOURCE_DIR}/src/platform/win/include")
