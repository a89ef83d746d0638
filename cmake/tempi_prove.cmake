# How long one CTest test may run before it counts as hung, by label. The
# values are generous on purpose: they turn a hang into a failure instead
# of holding the run, and do not time the tests (the machine is often
# shared by several builds, and the fuzz build runs under the sanitizers).
# The slowest cases (the window runs, and the LHA archives against Debian's
# tools) take well under a minute, also on a loaded machine and in an
# unoptimised build.
set(AMIGA_TEMPO_unit 300)
set(AMIGA_TEMPO_death 180)
set(AMIGA_TEMPO_guest 300)
set(AMIGA_TEMPO_window 300)
set(AMIGA_TEMPO_fuzz 900)
set(AMIGA_TEMPO_sanitizer 600)

# Gives each add_test test of the calling folder that has no TIMEOUT of its
# own the time of its first label, or of etichetta when it has none. Called
# through cmake_language(DEFER) at the top of a folder's list file, so that
# it also sees the tests added further down.
function(amiga_tempi_cartella etichetta)
  get_property(prove DIRECTORY PROPERTY TESTS)
  foreach(prova IN LISTS prove)
    get_test_property(${prova} TIMEOUT tempo)
    if(tempo)
      continue()
    endif()
    get_test_property(${prova} LABELS etichette)
    set(quale ${etichetta})
    if(etichette)
      list(GET etichette 0 quale)
    endif()
    if(NOT DEFINED AMIGA_TEMPO_${quale})
      message(FATAL_ERROR "test ${prova}: no timeout for label ${quale} in tempi_prove.cmake")
    endif()
    set_tests_properties(${prova} PROPERTIES TIMEOUT ${AMIGA_TEMPO_${quale}})
  endforeach()
endfunction()
