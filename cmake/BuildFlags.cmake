# Compiler and linker flags shared by every build folder: a fast linker, the
# hardening Debian asks of its packages, and what sanitizer and fuzz builds
# need. Included from the top CMakeLists.txt before any target is made.

# mold (else lld) links the many test programs in a fraction of the time of
# GNU ld. ZELVANE_LINKER=default keeps the compiler's own choice.
set(ZELVANE_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else default), mold, lld, default")
if(NOT ZELVANE_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  set(candidates ${ZELVANE_LINKER})
  if(ZELVANE_LINKER STREQUAL "auto")
    set(candidates mold lld)
  endif()
  foreach(linker ${candidates})
    check_linker_flag(CXX "-fuse-ld=${linker}" ZELVANE_HAVE_LD_${linker})
    if(ZELVANE_HAVE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    elseif(NOT ZELVANE_LINKER STREQUAL "auto")
      message(FATAL_ERROR "ZELVANE_LINKER=${linker}, but the compiler cannot link with it")
    endif()
  endforeach()
endif()

# Release builds put the functions a start runs together at the front of the
# program's code (the list in cmake/startup-order.txt, made by
# tools/startup-order.sh): a start then touches under half of the program's
# code pages instead of nearly all of them, some 0.6 MiB less memory. The
# list is lld's; without lld the code keeps the compiler's order.
option(ZELVANE_STARTUP_ORDER "Release builds: order the program's code by cmake/startup-order.txt (lld)" ON)
set(ZELVANE_STARTUP_ORDER_LINK "")
if(ZELVANE_STARTUP_ORDER AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZELVANE_SANITIZE
   AND NOT ZELVANE_FUZZ)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZELVANE_HAVE_LD_lld)
  if(ZELVANE_HAVE_LD_lld)
    add_compile_options(-ffunction-sections)
    set(ZELVANE_STARTUP_ORDER_LINK -fuse-ld=lld
        "LINKER:--symbol-ordering-file=${CMAKE_SOURCE_DIR}/cmake/startup-order.txt"
        "LINKER:--no-warn-symbol-ordering")
  endif()
endif()

if(ZELVANE_SANITIZE OR ZELVANE_FUZZ)
  # Line tables are all a sanitizer's report reads; -O1 as libFuzzer advises.
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer)
endif()
if(ZELVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZELVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debian's hardening (dpkg-buildflags with hardening=+all) for the program and
# everything the package holds; sanitizer builds go without.
option(ZELVANE_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(ZELVANE_HARDENING AND DPKG_BUILDFLAGS AND NOT ZELVANE_SANITIZE AND NOT ZELVANE_FUZZ)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information are the build type's business.
    list(FILTER flags EXCLUDE REGEX "^-(O[0-9s]?|g[0-9]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
