# Included after project() by the plain build's test: valgrind cannot be found, as on a system
# without it, and a required look for it fails the configuration.
macro(find_program variable)
  set(plain_build_arguments ${ARGN})
  if("valgrind" IN_LIST plain_build_arguments)
    set(${variable} "${variable}-NOTFOUND")
    if("REQUIRED" IN_LIST plain_build_arguments)
      message(FATAL_ERROR "Could not find ${variable}: valgrind is not installed")
    endif()
  else()
    _find_program(${variable} ${ARGN})
  endif()
endmacro()
