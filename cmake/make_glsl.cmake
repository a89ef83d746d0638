# amiga_make_glsl(<output.cpp> <table> <folder> <files...>): the build step
# that embeds shader texts (tools/make_glsl.cmake), re-run when a text or
# the tool changes. The output goes under the build folder.
function(amiga_make_glsl uscita tabella radice)
  # The list goes to the script joined by "|": a ";" would split it.
  list(JOIN ARGN "|" testi)
  add_custom_command(
    OUTPUT ${uscita}
    COMMAND ${CMAKE_COMMAND} -DUSCITA=${uscita} -DTABELLA=${tabella} -DRADICE=${radice}
            -DTESTI=${testi} -P ${PROJECT_SOURCE_DIR}/tools/make_glsl.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/tools/make_glsl.cmake
    COMMENT "make_glsl: ${tabella}"
    VERBATIM)
endfunction()
