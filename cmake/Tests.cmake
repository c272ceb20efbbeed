# How test folders are built and labelled. tests/CMakeLists.txt calls
# zelvane_test_area(AREA) after add_subdirectory(AREA); nothing in a test
# folder's own CMakeLists.txt needs to know about it:
#  - test code is compiled without optimisation or debug information (its
#    speed is never measured, and the libraries it tests keep theirs);
#  - test programs reuse a precompiled header: <gtest/gtest.h> for plain
#    tests, Qt's window headers for the window's tests (those linking Qt6::Test);
#  - every test of the folder carries the label AREA (`ctest -L store`), and
#    the target `tests-AREA` builds the folder's programs and what they run.
include(${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake)

# zelvane_targets_in(DIR VAR): the targets made in DIR and its subfolders.
function(zelvane_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zelvane_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zelvane_compiled_targets out)
  set(compiled)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND compiled ${target})
    endif()
  endforeach()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# Flags of code whose speed is not measured: tests, and benchmarks built only
# to see that they still compile. Sanitizer reports keep their line numbers.
# Only what a fuzz target runs needs libFuzzer's coverage instrumentation
# (about a tenth of a source's compile time): tests go without.
if(ZELVANE_SANITIZE OR ZELVANE_FUZZ)
  set(ZELVANE_QUICK_FLAGS -O0 -g1)
  if(ZELVANE_FUZZ)
    list(APPEND ZELVANE_QUICK_FLAGS -fno-sanitize=fuzzer-no-link)
  endif()
else()
  set(ZELVANE_QUICK_FLAGS -O0 -g0 -U_FORTIFY_SOURCE)
endif()
function(zelvane_quick_compile)
  zelvane_compiled_targets(targets ${ARGN})
  foreach(target ${targets})
    target_compile_options(${target} PRIVATE ${ZELVANE_QUICK_FLAGS})
  endforeach()
endfunction()

# The donors of the tests' precompiled headers, built with the tests' flags.
if(ZELVANE_PCH)
  add_library(zelvane_test_pch_gtest STATIC ${ZELVANE_PCH_DIR}/Empty.cpp)
  target_link_libraries(zelvane_test_pch_gtest PRIVATE GTest::gtest Threads::Threads)
  zelvane_quick_compile(zelvane_test_pch_gtest)
  zelvane_precompile(zelvane_test_pch_gtest GTestHeaders.h)
  if(ZELVANE_GUI)
    # Qt's window headers only: QtTest's depend on QT_TESTCASE_BUILDDIR,
    # which differs from program to program.
    find_package(Qt6 REQUIRED COMPONENTS Widgets Gui DBus)
    add_library(zelvane_test_pch_qt STATIC ${ZELVANE_PCH_DIR}/Empty.cpp)
    target_link_libraries(zelvane_test_pch_qt PRIVATE Qt6::Widgets Qt6::Gui Qt6::DBus)
    zelvane_quick_compile(zelvane_test_pch_qt)
    zelvane_precompile(zelvane_test_pch_qt QtHeaders.h)
  endif()
endif()

# Which shared header a test program can use: "qt" for those linking
# Qt6::Test, "gtest" for plain C++ ones linking GoogleTest, else none.
function(zelvane_pch_kind target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(kind "")
  if(libs)
    set(qt FALSE)
    set(gtest FALSE)
    foreach(lib ${libs})
      if(lib MATCHES "^Qt6::|^zelvane_(gui|platform|shell|grid|dialogs|editing|help)$")
        set(qt TRUE)
      endif()
      if(lib MATCHES "^GTest::")
        set(gtest TRUE)
      endif()
    endforeach()
    if("Qt6::Test" IN_LIST libs)
      set(kind qt)
    elseif(gtest AND NOT qt)
      set(kind gtest)
    endif()
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# zelvane_test_area(AREA [PROGRAM...]): the folder tests/AREA as described
# above; PROGRAMs (targets elsewhere, as the program itself) are built by
# tests-AREA too.
function(zelvane_test_area area)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${area})
  zelvane_targets_in(${dir} targets)
  zelvane_compiled_targets(compiled ${targets})
  zelvane_quick_compile(${compiled})
  foreach(target ${compiled})
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(type ${target} TYPE)
    if(ZELVANE_PCH AND type STREQUAL "EXECUTABLE" AND NOT own AND NOT reused)
      zelvane_pch_kind(${target} kind)
      if(kind)
        target_precompile_headers(${target} REUSE_FROM zelvane_test_pch_${kind})
      endif()
    endif()
    # Test sources include their moc output themselves: the collection AUTOMOC
    # adds is empty, not worth loading Qt's precompiled headers for.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(bin ${target} BINARY_DIR)
      set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  set_property(DIRECTORY ${dir} APPEND PROPERTY LABELS ${area})
  if(NOT TARGET tests-${area})
    add_custom_target(tests-${area})
  endif()
  if(targets OR ARGN)
    add_dependencies(tests-${area} ${targets} ${ARGN})
  endif()
endfunction()
