# Guest test programs: C and assembly for the 68020, cross-built with
# Debian's m68k toolchain at build time and turned into AmigaOS hunk files
# by our elf2hunk, each with a map of its sections and symbols.
#
#   amiga_programma_ospite(nome SOURCES a.c b.s ...)
#     -> ${AMIGA_OSPITE_CARTELLA}/nome/nome      (hunk file)
#        ${AMIGA_OSPITE_CARTELLA}/nome/nome.map  (name hunk offset)
#        ${AMIGA_OSPITE_CARTELLA}/nome/nome.elf  (the linked ELF)
#   amiga_elf_ospite(nome SOURCES ...)  links the ELF only (fixtures the
#     tool is meant to refuse).
#
# Chip memory: data in sections ".data_chip" / ".bss_chip" (OSPITE_CHIP and
# OSPITE_CHIP_BSS in ospite.h) goes to hunks of its own with the chip flag.

find_program(AMIGA_M68K_GCC m68k-linux-gnu-gcc REQUIRED)
find_program(AMIGA_M68K_AR m68k-linux-gnu-ar REQUIRED)
# Prefix of the cross binutils, for tests that compare with readelf/objdump.
string(REGEX REPLACE "gcc$" "" AMIGA_M68K_PREFISSO ${AMIGA_M68K_GCC})

set(AMIGA_OSPITE_LIB ${PROJECT_SOURCE_DIR}/tests/guest/lib)
set(AMIGA_OSPITE_CARTELLA ${CMAKE_BINARY_DIR}/guest)
# The core treats FPU instructions as illegal: soft float only, and no
# hosted C library. -fno-pic keeps data references absolute (R_68K_32),
# which is what a hunk file can relocate.
set(AMIGA_OSPITE_OPZIONI -m68020 -msoft-float -ffreestanding -nostdlib -fno-builtin -fno-pic
    -fno-asynchronous-unwind-tables -O2 -Wall -Wextra -I${AMIGA_OSPITE_LIB})
set(AMIGA_OSPITE_LEGAME -static -no-pie -Wl,-q -Wl,--build-id=none -Wl,--no-warn-rwx-segments
    -T ${AMIGA_OSPITE_LIB}/ospite.ld)

# Compiles the given sources into objects under `cartella`; the object
# paths are returned in `uscita`.
function(_amiga_ospite_compila cartella uscita)
  set(oggetti)
  foreach(sorgente ${ARGN})
    get_filename_component(assoluto ${sorgente} ABSOLUTE)
    get_filename_component(base ${sorgente} NAME)
    set(oggetto ${cartella}/${base}.o)
    get_filename_component(estensione ${sorgente} LAST_EXT)
    if(estensione STREQUAL ".s")
      # Plain assembly is not preprocessed: no header dependencies.
      add_custom_command(OUTPUT ${oggetto}
        COMMAND ${AMIGA_M68K_GCC} ${AMIGA_OSPITE_OPZIONI} -c ${assoluto} -o ${oggetto}
        DEPENDS ${assoluto}
        COMMENT "m68k ${base}"
        VERBATIM)
    else()
      add_custom_command(OUTPUT ${oggetto}
        COMMAND ${AMIGA_M68K_GCC} ${AMIGA_OSPITE_OPZIONI} -MD -MF ${oggetto}.d -c ${assoluto} -o ${oggetto}
        DEPENDS ${assoluto}
        DEPFILE ${oggetto}.d
        COMMENT "m68k ${base}"
        VERBATIM)
    endif()
    list(APPEND oggetti ${oggetto})
  endforeach()
  set(${uscita} ${oggetti} PARENT_SCOPE)
endfunction()

# The guest library: start-up file, tiny C library, library-call stubs.
set(AMIGA_OSPITE_LIBRERIA ${AMIGA_OSPITE_CARTELLA}/lib/libospite.a)
_amiga_ospite_compila(${AMIGA_OSPITE_CARTELLA}/lib oggetti_lib
  ${AMIGA_OSPITE_LIB}/avvio.s ${AMIGA_OSPITE_LIB}/libc.c ${AMIGA_OSPITE_LIB}/chiamate.s)
add_custom_command(OUTPUT ${AMIGA_OSPITE_LIBRERIA}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${AMIGA_OSPITE_LIBRERIA}
  COMMAND ${AMIGA_M68K_AR} rcs ${AMIGA_OSPITE_LIBRERIA} ${oggetti_lib}
  DEPENDS ${oggetti_lib}
  COMMENT "m68k libospite.a"
  VERBATIM)
add_custom_target(ospite_libreria DEPENDS ${AMIGA_OSPITE_LIBRERIA})

function(amiga_elf_ospite nome)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
  set(cartella ${AMIGA_OSPITE_CARTELLA}/${nome})
  _amiga_ospite_compila(${cartella} oggetti ${ARG_SOURCES})
  set(elf ${cartella}/${nome}.elf)
  # _start comes from the library (its section leads the code hunk).
  add_custom_command(OUTPUT ${elf}
    COMMAND ${AMIGA_M68K_GCC} ${AMIGA_OSPITE_OPZIONI} ${AMIGA_OSPITE_LEGAME}
            -Wl,-u,_start ${oggetti} -Wl,--start-group ${AMIGA_OSPITE_LIBRERIA} -lgcc -Wl,--end-group
            -o ${elf}
    DEPENDS ${oggetti} ${AMIGA_OSPITE_LIBRERIA} ${AMIGA_OSPITE_LIB}/ospite.ld
    COMMENT "m68k link ${nome}.elf"
    VERBATIM)
  add_custom_target(ospite_elf_${nome} ALL DEPENDS ${elf})
endfunction()

function(amiga_programma_ospite nome)
  amiga_elf_ospite(${nome} ${ARGN})
  set(cartella ${AMIGA_OSPITE_CARTELLA}/${nome})
  set(hunk ${cartella}/${nome})
  add_custom_command(OUTPUT ${hunk} ${hunk}.map
    COMMAND elf2hunk ${cartella}/${nome}.elf ${hunk} ${hunk}.map
    DEPENDS ${cartella}/${nome}.elf elf2hunk
    COMMENT "elf2hunk ${nome}"
    VERBATIM)
  add_custom_target(ospite_${nome} ALL DEPENDS ${hunk} ${hunk}.map)
endfunction()
