# The libraries of the Windows build, static, from VORN_WINDOWS_PREFIX (where
# scripts/build-windows installs what it cross-builds) and the mingw-w64
# tree (zlib).
set(VORN_WINDOWS_PREFIX "$ENV{VORN_WINDOWS_PREFIX}" CACHE PATH
    "Where the Windows builds of libcdio and libarchive are installed")
set(vorn_windows_libraries iso9660 cdio archive lzma bz2 z)
set(vorn_windows_static)
foreach(name IN LISTS vorn_windows_libraries)
  find_library(VORN_WINDOWS_${name} NAMES lib${name}.a HINTS ${VORN_WINDOWS_PREFIX}/lib)
  if(NOT VORN_WINDOWS_${name})
    message(FATAL_ERROR "lib${name}.a for Windows was not found: run scripts/build-windows")
  endif()
  list(APPEND vorn_windows_static ${VORN_WINDOWS_${name}})
endforeach()

add_library(vorn_core STATIC ${vorn_sources})
target_include_directories(vorn_core PUBLIC src)
target_include_directories(vorn_core SYSTEM PUBLIC ${VORN_WINDOWS_PREFIX}/include)
target_compile_definitions(vorn_core PUBLIC LIBARCHIVE_STATIC LZMA_API_STATIC
                                            _FILE_OFFSET_BITS=64 WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(vorn_core PUBLIC ${vorn_windows_static} bcrypt)

# The program's sources see the POSIX calls answered by Windows, and the
# POSIX headers Windows lacks from platform/win/include/.
set_source_files_properties(${vorn_sources} PROPERTIES COMPILE_OPTIONS
  "-include;${CMAKE_SOURCE_DIR}/src/platform/win/posix.h;-isystem;${CMAKE_SOURCE_DIR}/src/platform/win/include")
