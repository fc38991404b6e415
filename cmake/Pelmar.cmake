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
endfunction()

# pelmar_test(NAME DIR folder DEPS dep... [LABELS label...] [EXCLUDE subfolder...])
# One test program per test folder from every .cpp in it and its subfolders (but the excluded
# ones), run headless; each GoogleTest case becomes one CTest test.
function(pelmar_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS;EXCLUDE" ${ARGN})
  pelmar_glob(sources DIR ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR} PATTERNS *.cpp *.h EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE pelmar_testsupport)
  pelmar_link(${name} PRIVATE ${ARG_DEPS})
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
