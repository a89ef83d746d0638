// dos.library: files, locks, assigns and the shell.
#pragma once

// Runs once the host file of shell commands named by AMIGA_COMANDI.
void os_dos_prova_comandi();
