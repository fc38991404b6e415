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

# pelmar_library(NAME DEPS dep...)
# One library per folder: every .cpp and .h in the folder and its subfolders, globbed so that
# adding a file needs no edit here. A folder without code has no library yet.
function(pelmar_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  pelmar_link(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pelmar_test(NAME DIR folder DEPS dep... [LABELS label...])
# One test program per test folder from every .cpp in it and its subfolders, run headless; each
# GoogleTest case becomes one CTest test.
function(pelmar_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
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
