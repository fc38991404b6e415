# The compiler launcher: ccache when it is installed, unless the caller chose a launcher of their
# own, or none (-DCMAKE_CXX_COMPILER_LAUNCHER= switches it off), or switched ccache off for the
# configuring shell (CCACHE_DISABLE=1: a build that must not come from the cache, such as CI's).
function(pelmar_default_compiler_launcher)
  if(DEFINED CMAKE_CXX_COMPILER_LAUNCHER OR DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
    return()
  endif()
  if(NOT "$ENV{CCACHE_DISABLE}" STREQUAL "" AND NOT "$ENV{CCACHE_DISABLE}" MATCHES "^(0|false|FALSE|no|NO)$")
    return()
  endif()
  find_program(PELMAR_CCACHE_PROGRAM ccache)
  if(PELMAR_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PELMAR_CCACHE_PROGRAM} PARENT_SCOPE)
  endif()
endfunction()
