# Helpers shared by every folder's CMakeLists.

# pelmar_link(TARGET SCOPE dep...)
# Links TARGET to each dependency; a dependency that is neither a target of the project nor an
# imported one (Qt6::Core) stops the configure, so a declaration can never be silently ignored.
function(pelmar_link target scope)
  foreach(dep IN LISTS ARGN)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${target} depends on '${dep}', which is not a library (yet): "
                          "declare only what exists, in dependency order")
    endif()
    target_link_libraries(${target} ${scope} ${dep})
  endforeach()
endfunction()

# The headers most sources include, directly or through the project's headers: the standard
# library's containers and utilities and the Qt classes below every window, picture and text.
# Precompiled once for the libraries and programs and once, with the test framework, for the
# test programs (PELMAR_PCH), and used by every target through pelmar_use_pch.
set(PELMAR_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <functional> <map> <memory>
  <optional> <set> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QColor> <QFont> <QHash> <QImage> <QList> <QObject> <QPainter> <QRect>
  <QString> <QStringList> <QVariant> <QWidget>)
set(PELMAR_TEST_PCH_HEADERS ${PELMAR_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# pelmar_precompiled_headers()
# Makes the two precompiled headers as object libraries of their own, compiled with the flags
# every target of their kind has (a header precompiled with other flags would not be used).
function(pelmar_precompiled_headers)
  if(NOT PELMAR_PCH)
    return()
  endif()
  set(empty ${PROJECT_BINARY_DIR}/pelmar_pch_empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// The precompiled headers' own source: nothing.\n")
  add_library(pelmar_pch OBJECT ${empty})
  target_link_libraries(pelmar_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(pelmar_pch PRIVATE ${PELMAR_PCH_HEADERS})
  add_library(pelmar_test_pch OBJECT ${empty})
  target_link_libraries(pelmar_test_pch PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(pelmar_test_pch PRIVATE ${PELMAR_TEST_PCH_HEADERS})
endfunction()

# pelmar_use_pch(TARGET [TEST])
# TARGET's sources start from the precompiled headers (those of the test programs with TEST).
function(pelmar_use_pch target)
  if(NOT PELMAR_PCH)
    return()
  endif()
  # The headers were precompiled with the widgets module's flags: a target without them could
  # not use them.
  target_link_libraries(${target} PRIVATE Qt6::Widgets)
  if("TEST" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM pelmar_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM pelmar_pch)
  endif()
endfunction()

# pelmar_unity(TARGET)
# TARGET's sources are compiled in batches (PELMAR_UNITY): names at file scope, those of
# anonymous namespaces included, must then differ between the sources of the target, since a source
# added anywhere moves the others from batch to batch.
function(pelmar_unity target)
  if(PELMAR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PELMAR_UNITY_BATCH})
    # A class of a source that uses a type of the source's anonymous namespace is no fault there,
    # but looks like one to gcc once the source is included into a batch.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# pelmar_test_code(TARGET)
# TARGET is a test, benchmark or fuzz replay program (or their support library): its sources are
# compiled with PELMAR_TEST_CODE_OPTIMIZATION.
function(pelmar_test_code target)
  if(PELMAR_TEST_CODE_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${PELMAR_TEST_CODE_OPTIMIZATION})
  endif()
endfunction()

# pelmar_glob(VAR DIR folder PATTERNS pattern... [EXCLUDE subfolder...])
# The files of a folder and its subfolders that match the patterns, without those under the
# excluded subfolders (given relative to the folder).
function(pelmar_glob var)
  cmake_parse_arguments(ARG "" "DIR" "PATTERNS;EXCLUDE" ${ARGN})
  set(globs)
  foreach(pattern IN LISTS ARG_PATTERNS)
    list(APPEND globs ${ARG_DIR}/${pattern})
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${ARG_DIR}/${excluded}/")
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# pelmar_library(NAME [EXCLUDE subfolder...] DEPS dep...)
# One library per folder: every .cpp and .h in the folder and its subfolders, globbed so that
# adding a file needs no edit here. A folder without code has no library yet. EXCLUDE leaves
# subfolders (relative to the folder) to libraries of their own.
function(pelmar_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  pelmar_glob(sources DIR ${CMAKE_CURRENT_SOURCE_DIR} PATTERNS *.cpp EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  pelmar_glob(headers DIR ${CMAKE_CURRENT_SOURCE_DIR} PATTERNS *.h EXCLUDE ${ARG_EXCLUDE})
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  pelmar_link(${name} PUBLIC ${ARG_DEPS})
  pelmar_use_pch(${name})
  pelmar_unity(${name})
endfunction()

# pelmar_test(NAME DIR folder DEPS dep... [LABELS label...] [EXCLUDE subfolder...]
#             [LONG pattern...] [SERIAL pattern...])
# One test program per test folder from every .cpp in it and its subfolders (but the excluded
# ones), run headless; each GoogleTest case becomes one CTest test. The cases that match a LONG
# pattern (a GoogleTest filter such as "Suite.*") start before all others, so that a run ends on
# short tests; those that match a SERIAL pattern, whose verdict depends on how fast the machine
# answers, run alone (and start first as well).
function(pelmar_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS;EXCLUDE;LONG;SERIAL" ${ARGN})
  pelmar_glob(sources DIR ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR} PATTERNS *.cpp *.h EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE pelmar_testsupport)
  pelmar_link(${name} PRIVATE ${ARG_DEPS})
  pelmar_use_pch(${name} TEST)
  pelmar_unity(${name})
  pelmar_test_code(${name})
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  # CTest starts the tests of the highest cost first while it has no times of its own.
  list(JOIN ARG_LONG ":" long)
  list(JOIN ARG_SERIAL ":" serial)
  set(others ${ARG_LONG} ${ARG_SERIAL})
  set(filter)
  if(others)
    list(JOIN others ":" others)
    set(filter TEST_FILTER "-${others}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    ${filter}
    PROPERTIES ${props})
  if(long)
    # A case that is both long and serial is discovered once, as serial.
    if(serial)
      string(APPEND long "-${serial}")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${long}"
      PROPERTIES ${props} COST 1000)
  endif()
  if(serial)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${serial}"
      PROPERTIES ${props} COST 2000 RUN_SERIAL TRUE)
  endif()
endfunction()
