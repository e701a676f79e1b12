# vorn_win_tests.exe: the unit tests of the Windows host (platform/win/'s own,
# beside its files) and of the code it shares with the Linux host where no
# real Windows is needed (DOS names, directory searches, the journal), built
# with GoogleTest cross-built by scripts/build-windows. The Linux suite runs
# it under wine (WindowsUnitTests).
find_package(GTest REQUIRED CONFIG)

file(GLOB vorn_win_unit_tests CONFIGURE_DEPENDS src/platform/win/*_test.cc)
set(vorn_win_shared_tests
    src/platform/dos/dos_name_test.cc
    src/platform/dos/directory_search_test.cc
    src/platform/dos/little_endian_test.cc
    src/platform/dos/zone_offsets_test.cc
    src/platform/paths/directory_spellings_test.cc
    src/datafiles/run_journal_test.cc)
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
