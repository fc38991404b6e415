# The compiler launcher's default, run as "cmake -DPELMAR_SOURCE_DIR=... -P" by CTest: ccache only
# when the caller set no launcher, neither as a variable (empty or not) nor in the environment,
# and did not switch ccache off.
include(${PELMAR_SOURCE_DIR}/cmake/CompilerLauncher.cmake)

find_program(ccache ccache)
if(NOT ccache)
  message(FATAL_ERROR "ccache is not installed (scripts/install-deps installs it)")
endif()

function(expect what expected)
  pelmar_default_compiler_launcher()
  if(NOT "${CMAKE_CXX_COMPILER_LAUNCHER}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: the launcher is '${CMAKE_CXX_COMPILER_LAUNCHER}', not '${expected}'")
  endif()
endfunction()

unset(ENV{CMAKE_CXX_COMPILER_LAUNCHER})
unset(ENV{CCACHE_DISABLE})
expect("no launcher asked for" "${ccache}")
set(ENV{CCACHE_DISABLE} "0")
expect("ccache not switched off" "${ccache}")
set(ENV{CCACHE_DISABLE} "1")
expect("ccache switched off" "")
unset(ENV{CCACHE_DISABLE})

set(CMAKE_CXX_COMPILER_LAUNCHER "")
expect("the launcher switched off" "")

set(CMAKE_CXX_COMPILER_LAUNCHER "/usr/bin/env;FOO=1")
expect("a launcher of the caller" "/usr/bin/env;FOO=1")
unset(CMAKE_CXX_COMPILER_LAUNCHER)

set(ENV{CMAKE_CXX_COMPILER_LAUNCHER} "/usr/bin/env")
expect("a launcher in the environment" "")
