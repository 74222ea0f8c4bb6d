# Flags for every target, and the compiler cache.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
option(ZORV_DEBUG_INFO "Compile with debug information" OFF)

# What outlives a build folder: precompiled headers and fetched packages.
if(DEFINED ENV{XDG_CACHE_HOME})
  set(ZORV_CACHE_DIR "$ENV{XDG_CACHE_HOME}/zorv")
else()
  set(ZORV_CACHE_DIR "$ENV{HOME}/.cache/zorv")
endif()

# Without __DEPRECATED, libstdc++ does not warn about its own internals, as it does in std::stable_sort.
set(ZORV_FLAGS -std=c++20 -U__DEPRECATED)
if(WIN32)
  enable_language(RC)
  # MinGW's libstdc++ was built with emulated thread-local storage; the extensions give us __try.
  list(APPEND ZORV_FLAGS -O2 -femulated-tls -fms-extensions -ffunction-sections -fdata-sections
       -DNDEBUG -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00)
  # Without futexes, libstdc++ 12's own semaphore loses wake-ups, and a thread that waits with a stop token then
  # hangs as it is stopped.
  list(APPEND ZORV_FLAGS -D_GLIBCXX_USE_POSIX_SEMAPHORE=1)
  add_link_options(LINKER:--gc-sections,--dynamicbase,--high-entropy-va,--nxcompat)
else()
  list(APPEND ZORV_FLAGS -O1 -gline-tables-only -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS
       -fsanitize=${ZORV_SANITIZERS} -fno-sanitize-recover=all)
  add_link_options(-fuse-ld=lld -pthread -fsanitize=${ZORV_SANITIZERS})
endif()
if(ZORV_DEBUG_INFO)
  list(APPEND ZORV_FLAGS -g)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${ZORV_FLAGS}>")

set(ZORV_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-missing-designated-field-initializers)

# Paths are hashed relative to the checkout, so that checkouts share their objects.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime "${CCACHE}")
endif()
