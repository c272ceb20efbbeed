# Precompiled headers. Parsing Qt's headers is most of the time of a window
# source; compiled once per build folder and reused by every target built with
# the same flags, they cost a few seconds instead of seconds per source.
# ZELVANE_PCH=OFF compiles without them (to check that each source includes
# what it uses).
option(ZELVANE_PCH "Use precompiled headers" ON)
set(ZELVANE_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# zelvane_precompile(DONOR HEADER TARGET...): DONOR compiles HEADER; each
# TARGET reuses it. The targets must share the donor's compile flags (its
# libraries, hence Qt's definitions, and its options); GCC silently parses
# the headers again where they do not.
function(zelvane_precompile donor header)
  if(NOT ZELVANE_PCH)
    return()
  endif()
  target_precompile_headers(${donor} PRIVATE ${ZELVANE_PCH_DIR}/${header})
  foreach(target ${ARGN})
    if(NOT target STREQUAL donor)
      target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
  endforeach()
endfunction()
