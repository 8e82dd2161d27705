# Hardened Linux builds: fortified C library calls (level 3, which needs an
# optimised build), a stack protector on every function with arrays or
# addresses taken, probes of each stack page as the stack grows, control-flow
# marks (x86-64), position-independent programs and a read-only relocation
# table bound at start-up. Directory-scoped like the warnings: they reach
# morvane's own targets only, and a project that adds morvane as a
# subdirectory gets them only when it asks. The sanitizer and fuzz builds go
# without them (the sanitizers replace the fortified calls' checks).
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(morvane_hardening_default OFF)
if(PROJECT_IS_TOP_LEVEL AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MORVANE_SANITIZE)
  set(morvane_hardening_default ON)
endif()
option(MORVANE_HARDENING "Build with fortified calls, stack protection, control-flow marks, PIE and full RELRO (Linux)"
       ${morvane_hardening_default})

if(MORVANE_HARDENING AND MORVANE_SANITIZE)
  message(STATUS "morvane: MORVANE_HARDENING left off under the sanitizers")
elseif(MORVANE_HARDENING)
  # -fcf-protection exists on x86 only: each flag is kept where the compiler takes it.
  set(morvane_hardening_flags -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  foreach(flag IN LISTS morvane_hardening_flags)
    string(MAKE_C_IDENTIFIER "MORVANE_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      add_compile_options(${flag})
    endif()
  endforeach()
  # A compiler that defines its own level would warn about the redefinition.
  add_compile_options(-U_FORTIFY_SOURCE
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=3>)
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" MORVANE_HAS_RELRO_NOW)
  if(MORVANE_HAS_RELRO_NOW)
    add_link_options(LINKER:-z,relro,-z,now)
  endif()
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
