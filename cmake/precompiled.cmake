# Precompiled headers. CMake's own hold the build folder's path, which keeps ccache from sharing objects between
# checkouts, so these are made once for each set of flags in the user's cache folder.
option(ZORV_PRECOMPILE "Precompile the standard library, windows.h and GoogleTest" ON)
set(ZORV_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS cmake/precompiled.h)

# A precompiled header is void once the compiler or a library is upgraded.
file(GLOB toolchain_files "${CMAKE_CXX_COMPILER}" /usr/include/c++/*/vector /usr/include/stdlib.h
     /usr/include/linux/errno.h /usr/lib/gcc/x86_64-w64-mingw32/*/include/c++/vector
     /usr/share/mingw-w64/include/windows.h "${ZORV_GOOGLETEST_DIR}/CMakeLists.txt")
file(SHA256 "${PROJECT_SOURCE_DIR}/cmake/precompiled.h" ZORV_PRECOMPILED_KEY)
foreach(file IN LISTS toolchain_files)
  file(TIMESTAMP "${file}" time UTC)
  string(APPEND ZORV_PRECOMPILED_KEY "${time}")
endforeach()

# zorv_precompile(<sources> [WINDOWS] [GTEST]): gives the sources the standard library and the named extras.
function(zorv_precompile sources)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT ZORV_PRECOMPILE OR NOT sources)
    return()
  endif()
  list(TRANSFORM ARGN PREPEND -DZORV_PRECOMPILE_ OUTPUT_VARIABLE extras)
  set(command "${CMAKE_CXX_COMPILER}" ${ZORV_FLAGS} ${extras} -isystem "${ZORV_GOOGLETEST_DIR}/googletest/include")
  if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND command --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  string(SHA1 key "${command}${ZORV_PRECOMPILED_KEY}")
  set(header "${ZORV_CACHE_DIR}/precompiled/${key}.h")

  file(LOCK "${header}.lock" GUARD FUNCTION)
  if(NOT EXISTS "${header}.pch")
    file(COPY_FILE "${PROJECT_SOURCE_DIR}/cmake/precompiled.h" "${header}")
    execute_process(COMMAND ${command} -fpch-instantiate-templates -Xclang -fno-pch-timestamp
                            -x c++-header "${header}" -o "${header}.pch" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}.pch")
  set_property(SOURCE ${sources} PROPERTY COMPILE_OPTIONS -include-pch "${header}.pch")
endfunction()
