# Link-time optimisation for release builds, and profile-guided optimisation
# on request.
#
# VARGOLEX_LTO (default ON) links Release and MinSizeRel builds with the
# compiler's interprocedural optimisation, when the toolchain supports it: the
# rules' small query functions are inlined across their files.
#
# VARGOLEX_PGO is OFF, GENERATE or USE. GENERATE builds instrumented programs
# that write their profile into VARGOLEX_PGO_DIR when they run; USE builds with
# that profile. scripts/pgo-build.sh does both steps with the simulator as the
# training run.
option(VARGOLEX_LTO "Link-time optimisation in Release builds" ON)
set(VARGOLEX_PGO "OFF" CACHE STRING "Profile-guided optimisation: OFF, GENERATE or USE")
set_property(CACHE VARGOLEX_PGO PROPERTY STRINGS OFF GENERATE USE)
set(VARGOLEX_PGO_DIR "${CMAKE_BINARY_DIR}/pgo-profile" CACHE PATH
    "Where a GENERATE build writes its profile and a USE build reads it")

if(VARGOLEX_LTO AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND NOT SANITIZE
   AND NOT VARGOLEX_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT vargolex_ipo_supported OUTPUT vargolex_ipo_output LANGUAGES CXX)
  if(vargolex_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC's string-overflow analysis, run again over the whole program at
      # link time, reports bounds in std::string's own inlined code that no
      # call can reach (lengths above the largest object); it stays on for
      # every compile.
      add_link_options(-Wno-stringop-overflow)
    endif()
    message(STATUS "Link-time optimisation: on")
  else()
    message(STATUS "Link-time optimisation: not supported (${vargolex_ipo_output})")
  endif()
endif()

if(VARGOLEX_PGO STREQUAL "GENERATE")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fprofile-generate=${VARGOLEX_PGO_DIR} -fprofile-update=atomic)
    add_link_options(-fprofile-generate=${VARGOLEX_PGO_DIR})
  else()
    add_compile_options(-fprofile-instr-generate=${VARGOLEX_PGO_DIR}/%m.profraw)
    add_link_options(-fprofile-instr-generate=${VARGOLEX_PGO_DIR}/%m.profraw)
  endif()
elseif(VARGOLEX_PGO STREQUAL "USE")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Code the training run never reached is kept as it would be without a
    # profile, and files without one are no warning.
    add_compile_options(-fprofile-use=${VARGOLEX_PGO_DIR} -fprofile-partial-training
                        -Wno-missing-profile)
    add_link_options(-fprofile-use=${VARGOLEX_PGO_DIR})
  else()
    add_compile_options(-fprofile-instr-use=${VARGOLEX_PGO_DIR}/merged.profdata
                        -Wno-profile-instr-unprofiled)
    add_link_options(-fprofile-instr-use=${VARGOLEX_PGO_DIR}/merged.profdata)
  endif()
elseif(NOT VARGOLEX_PGO STREQUAL "OFF")
  message(FATAL_ERROR "VARGOLEX_PGO is OFF, GENERATE or USE, not '${VARGOLEX_PGO}'")
endif()
