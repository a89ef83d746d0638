# The sources of every test executable and test helper library, relative
# to tests/, one path per line. The main build (tests/CMakeLists.txt) and
# the sanitizer build (tests/sanitari/) both take their sources from here,
# so an executable's list is written once and the two builds cannot drift
# apart: a test added to a list runs in both.
#
#   AMIGA_LISTA_<executable>               what the main build compiles
#   AMIGA_LISTA_<executable>_sanitizzata   the part the sanitizer build
#       compiles, where that is not the whole list; the comment above it
#       says why the rest stays out. A new test of a parser or of hostile
#       input in such an executable belongs in its sanitized part too.
#
# The sanitizer build checks at configure time that each of its targets
# compiles from tests/ exactly one of these lists (amiga_liste_controlla).

set(AMIGA_CARTELLA_PROVE ${CMAKE_CURRENT_LIST_DIR})

# Names a part of list `da` as the list `nome`: every path must be one of
# `da`'s, so that a file renamed or moved in the whole list and not in its
# part stops the configure here instead of dropping out of a build.
function(amiga_sottolista nome da)
  set(mancano)
  foreach(percorso IN LISTS ARGN)
    if(NOT percorso IN_LIST AMIGA_LISTA_${da})
      list(APPEND mancano ${percorso})
    endif()
  endforeach()
  if(mancano)
    list(JOIN mancano "\n  " testo)
    message(FATAL_ERROR "tests/liste_prove.cmake: ${nome} names files that are not in ${da}:\n  ${testo}")
  endif()
  set(AMIGA_LISTA_${nome} ${ARGN} PARENT_SCOPE)
endfunction()

# A list's paths made absolute, for list files outside tests/.
function(amiga_lista_percorsi uscita nome)
  if(NOT DEFINED AMIGA_LISTA_${nome})
    message(FATAL_ERROR "tests/liste_prove.cmake: no list ${nome}")
  endif()
  list(TRANSFORM AMIGA_LISTA_${nome} PREPEND ${AMIGA_CARTELLA_PROVE}/ OUTPUT_VARIABLE percorsi)
  set(${uscita} ${percorsi} PARENT_SCOPE)
endfunction()

# Gives target `bersaglio` the sources of list `nome`, and records the list
# for amiga_liste_controlla.
function(amiga_sorgenti_da bersaglio nome)
  amiga_lista_percorsi(percorsi ${nome})
  target_sources(${bersaglio} PRIVATE ${percorsi})
  set_property(TARGET ${bersaglio} PROPERTY AMIGA_LISTA ${nome})
endfunction()

# Checks every target that the calling folder's list file defines: the
# sources it compiles from tests/ (the folder's own files aside) must be
# exactly those of the list it was given through amiga_sorgenti_da, and a
# target given none may compile nothing from tests/. Called through
# cmake_language(DEFER), so that it sees the whole folder.
function(amiga_liste_controlla)
  get_property(bersagli DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(errori)
  foreach(bersaglio IN LISTS bersagli)
    get_target_property(tipo ${bersaglio} TYPE)
    if(tipo STREQUAL "UTILITY" OR tipo STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sorgenti ${bersaglio} SOURCES)
    get_target_property(cartella ${bersaglio} SOURCE_DIR)
    set(presi)
    foreach(sorgente IN LISTS sorgenti)
      if(sorgente MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH sorgente BASE_DIRECTORY ${cartella} NORMALIZE OUTPUT_VARIABLE assoluto)
      cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR ${assoluto} NORMALIZE propria)
      cmake_path(IS_PREFIX AMIGA_CARTELLA_PROVE ${assoluto} NORMALIZE in_prove)
      if(in_prove AND NOT propria)
        cmake_path(RELATIVE_PATH assoluto BASE_DIRECTORY ${AMIGA_CARTELLA_PROVE})
        list(APPEND presi ${assoluto})
      endif()
    endforeach()
    get_target_property(lista ${bersaglio} AMIGA_LISTA)
    if(NOT lista)
      if(presi)
        list(JOIN presi " " testo)
        list(APPEND errori "${bersaglio} compiles ${testo} from no list")
      endif()
      continue()
    endif()
    set(mancano ${AMIGA_LISTA_${lista}})
    set(in_piu ${presi})
    if(presi)
      list(REMOVE_ITEM mancano ${presi})
      list(REMOVE_ITEM in_piu ${AMIGA_LISTA_${lista}})
    endif()
    if(mancano)
      list(JOIN mancano " " testo)
      list(APPEND errori "${bersaglio} leaves out ${testo} of ${lista}")
    endif()
    if(in_piu)
      list(JOIN in_piu " " testo)
      list(APPEND errori "${bersaglio} compiles ${testo}, which ${lista} does not name")
    endif()
  endforeach()
  if(errori)
    list(JOIN errori "\n  " testo)
    message(FATAL_ERROR "the test sources here differ from tests/liste_prove.cmake:\n  ${testo}")
  endif()
endfunction()

# The shared helpers: a child process in a fresh folder, and guest programs'
# maps and loading.
set(AMIGA_LISTA_prova_comune
  common/prova_processo.cpp)
set(AMIGA_LISTA_prova_ospite
  common/ospite.cpp)

set(AMIGA_LISTA_test_comune
  common/test_prova_processo.cpp
  common/test_figlio_prova.cpp)

set(AMIGA_LISTA_test_runtime
  runtime/test_finestra.cpp
  runtime/test_hw.cpp
  runtime/test_lettore.cpp
  runtime/test_avvio_bmp.cpp
  runtime/test_memoria.cpp
  runtime/test_tabella_vuota.cpp
  runtime/test_voce.cpp)
# Sanitized: the bounded reader under every parser, and the speech layer's
# markup. The rest (the window's arithmetic, the chips, guest memory, the
# frame picture, the empty dispatch table) read no outside input.
amiga_sottolista(test_runtime_sanitizzata test_runtime
  runtime/test_lettore.cpp
  runtime/test_voce.cpp)

set(AMIGA_LISTA_test_recomp
  runtime/recomp_ospite.cpp
  runtime/test_recomp.cpp
  runtime/debug/test_debug.cpp
  runtime/debug/test_strumenti.cpp)

set(AMIGA_LISTA_test_verifica
  runtime/verifica_ospite.cpp
  runtime/test_verifica.cpp)

# The installer's codecs and archives, QZMOD1, the settings file, the
# image's hunks, the writes beside the final name, the game's texts and the
# launcher page's files: sanitized whole.
set(AMIGA_LISTA_test_game
  game/test_impostazioni.cpp
  game/test_lha.cpp
  game/test_pp20.cpp
  game/test_qz_avvio.cpp
  game/test_qz_avvio_carica.cpp
  game/test_qz_installa.cpp
  game/test_qz_launcher.cpp
  game/test_qz_scrittura.cpp
  game/test_qz_testi_righe.cpp
  game/test_shorten.cpp)

set(AMIGA_LISTA_test_strumenti
  tools/test_elf2hunk.cpp
  tools/test_chiamate_ospite.cpp)
# Sanitized: elf2hunk's reading of ELF files. The call stubs' test reads the
# guest library's code back through Debian's disassembler: no code of ours
# parses anything there.
amiga_sottolista(test_strumenti_sanitizzata test_strumenti
  tools/test_elf2hunk.cpp)

set(AMIGA_LISTA_test_guasti
  runtime/test_guasti.cpp)

set(AMIGA_LISTA_test_guardiano
  runtime/test_guardiano.cpp)

set(AMIGA_LISTA_test_m68k
  runtime/m68k/m68k_prova.cpp
  runtime/m68k/test_campi.cpp
  runtime/m68k/test_decodifica.cpp
  runtime/m68k/test_aritmetica.cpp
  runtime/m68k/test_esecuzione.cpp
  runtime/m68k/test_scritture.cpp
  runtime/m68k/test_codice_riscritto.cpp
  runtime/m68k/test_guardia.cpp)

# The host side; the differential programs' C sources come from the guest
# folder's list of them.
set(AMIGA_LISTA_test_m68k_differenziale
  runtime/m68k/test_differenziale.cpp)

set(AMIGA_LISTA_test_m68k_morte
  runtime/m68k/m68k_prova.cpp
  runtime/m68k/test_morte.cpp)

# The guest OS tests' own dispatch table.
set(AMIGA_LISTA_test_os_tabella
  os/ospite_os.cpp)

set(AMIGA_LISTA_test_os
  os/test_strutture.cpp
  os/test_memoria.cpp
  os/test_liste.cpp
  os/test_librerie.cpp
  os/test_avvio.cpp
  os/test_formato.cpp)
# Sanitized: RawDoFmt's format strings. The rest build exec's structures,
# memory lists and libraries by hand in guest memory, from no outside input.
amiga_sottolista(test_os_sanitizzata test_os
  os/test_formato.cpp)

set(AMIGA_LISTA_test_interprete
  runtime/m68k/m68k_prova.cpp
  runtime/interprete_ospite.cpp
  runtime/test_interprete.cpp
  runtime/test_quadro.cpp)

set(AMIGA_LISTA_test_amiga_prova
  tools/test_amiga_prova.cpp)

set(AMIGA_LISTA_test_cpu_ospite
  runtime/test_cpu_ospite.cpp)

set(AMIGA_LISTA_test_avvio_gioco
  game/test_avvio_gioco.cpp)

set(AMIGA_LISTA_test_avvio
  runtime/test_avvio.cpp)

set(AMIGA_LISTA_test_os_ospite
  os/test_exec_ospite.cpp
  os/test_dos_ospite.cpp
  os/test_grafica_ospite.cpp
  os/test_intuition_ospite.cpp
  os/test_audio_ospite.cpp)

# utility's tag lists, iffparse's streams, diskfont's font files and asl's
# requester answers: sanitized whole.
set(AMIGA_LISTA_test_os_librerie
  os/test_utility.cpp
  os/test_iffparse.cpp
  os/test_diskfont.cpp
  os/test_asl.cpp)

set(AMIGA_LISTA_test_grafica
  os/test_grafica.cpp)

set(AMIGA_LISTA_test_intuition
  os/test_intuition.cpp
  os/test_intuition_gadget.cpp
  os/test_intuition_vettori.cpp)

set(AMIGA_LISTA_test_intuition_ingressi
  os/test_intuition_ingressi.cpp)

set(AMIGA_LISTA_test_keymap
  os/test_keymap.cpp)

set(AMIGA_LISTA_test_keymap_ospite
  os/test_keymap_ospite.cpp)

set(AMIGA_LISTA_test_exec
  os/ospite_exec.cpp
  os/test_audio.cpp
  os/test_device.cpp
  os/test_narratore.cpp
  os/test_exec_vettori.cpp
  os/test_task.cpp
  runtime/test_fibre.cpp)

# dos over host folders: paths and links, the shell and its scripts, files,
# 8SVX and TEXTLINK sounds, hunk files and LoadSeg: sanitized whole (Exit's
# suite, which ends the process on purpose, is filtered out there by name).
set(AMIGA_LISTA_test_dos
  os/test_dos_percorsi.cpp
  os/test_dos_shell.cpp
  os/test_dos_suoni.cpp
  os/test_dos_file.cpp
  os/test_dos_hunk.cpp
  os/test_dos_vettori.cpp)

set(AMIGA_LISTA_test_intuition_video
  os/test_intuition_video.cpp)

set(AMIGA_LISTA_test_finestra_gl
  runtime/test_finestra_gl.cpp)

set(AMIGA_LISTA_test_ingressi
  runtime/intuition_registra.cpp
  runtime/test_ingressi.cpp
  runtime/test_comandi.cpp)

set(AMIGA_LISTA_test_finestra_debug
  runtime/debug/test_finestra_debug.cpp)

set(AMIGA_LISTA_test_avvio_finestra
  runtime/test_avvio_finestra.cpp)

set(AMIGA_LISTA_test_kiln
  kiln/comune/game_page_config.cpp
  kiln/model/test_records_profiles.cpp
  kiln/kit/test_theme_i18n.cpp
  kiln/kit/test_hash_patch.cpp
  kiln/binds/test_binds_ini.cpp
  kiln/binds/test_keybinds.cpp
  kiln/binds/test_pad_binds.cpp
  kiln/binds/test_key_files.cpp
  kiln/platform/test_file_picker.cpp
  kiln/platform/zenity_fake.cpp
  kiln/binds/test_input.cpp
  kiln/binds/test_capture.cpp
  kiln/binds/test_binds_model.cpp
  kiln/binds/test_binds_gamepad.cpp
  kiln/model/model_fixture.cpp
  kiln/model/test_model.cpp
  kiln/model/test_options.cpp
  kiln/model/test_jobs.cpp
  kiln/model/test_media_peripherals.cpp
  kiln/platform/test_platform_debug.cpp
  kiln/model/test_settings_file.cpp
  kiln/ui/test_ini_files.cpp
  kiln/ui/test_launch_entry.cpp
  kiln/ui/test_netplay_handoff.cpp
  kiln/ui/test_frontend.cpp
  kiln/mods/test_mod_commit.cpp
  kiln/mods/mod_provider_host.c
  kiln/mods/mod_provider_fake.cpp
  kiln/mods/test_mods_pages.cpp
  kiln/widgets/test_ui_compat.cpp
  kiln/widgets/test_ui_fonts.cpp
  kiln/widgets/test_ui_helpers.cpp
  kiln/widgets/test_ui_pickers.cpp
  kiln/widgets/desktop_fake.cpp
  kiln/widgets/ui_headless.cpp
  kiln/widgets/ui_probe.cpp
  kiln/ui/test_ui_panels.cpp
  kiln/ui/test_ui_game_panel.cpp
  kiln/ui/test_ui_fit.cpp
  kiln/ui/test_ui_wizard.cpp
  kiln/ui/row_log.cpp
  kiln/ui/ui_rows.cpp
  kiln/ui/test_ui_video.cpp
  kiln/ui/test_ui_shaders.cpp
  kiln/ui/test_ui_audio.cpp
  kiln/ui/test_ui_bindings.cpp
  kiln/widgets/test_emoji.cpp
  kiln/overlay/test_overlay.cpp
  kiln/kit/test_frame_filters.cpp
  kiln/netplay/netplay_fake.cpp
  kiln/netplay_pages/netplay_c_host.c
  kiln/netplay_pages/test_netplay_session.cpp
  kiln/netplay/test_netplay_services.cpp
  kiln/netplay_pages/test_netplay_pages.cpp
  kiln/netplay_pages/test_netplay_lobby.cpp
  kiln/netplay_pages/test_netplay_lobby_rules.cpp
  kiln/ui/test_ui_consoles.cpp)
# Sanitized: the launcher library's files (settings, key files, keybinds
# and pad profiles, hashes and patches, the launch entry's files, the
# netplay services' files, hostile ini lines and full disks) and the
# lobby's rules over a hostile netplay module, with the fixtures they
# stand on. The rest drives the model, its jobs and its pages,
# mostly in windowless Dear ImGui frames, rather than a file format; the
# moderation list's and the network settings' readers it passes through
# have fuzz targets of their own.
amiga_sottolista(test_kiln_sanitizzata test_kiln
  kiln/comune/game_page_config.cpp
  kiln/model/model_fixture.cpp
  kiln/netplay/netplay_fake.cpp
  kiln/model/test_settings_file.cpp
  kiln/binds/test_key_files.cpp
  kiln/binds/test_keybinds.cpp
  kiln/binds/test_binds_ini.cpp
  kiln/binds/test_binds_gamepad.cpp
  kiln/binds/test_pad_binds.cpp
  kiln/kit/test_hash_patch.cpp
  kiln/ui/test_launch_entry.cpp
  kiln/netplay/test_netplay_services.cpp
  kiln/netplay_pages/test_netplay_lobby_rules.cpp
  kiln/ui/test_ini_files.cpp)

set(AMIGA_LISTA_test_kiln_finestra
  kiln/ui/test_launcher_window.cpp
  kiln/widgets/test_ui_finestra.cpp
  kiln/ui/test_frontend_window.cpp
  kiln/ui/test_game_page_window.cpp
  kiln/ui/test_settings_window.cpp
  kiln/ui/test_moderation_window.cpp
  kiln/comune/game_page_config.cpp
  kiln/model/model_fixture.cpp
  kiln/ui/row_log.cpp)
