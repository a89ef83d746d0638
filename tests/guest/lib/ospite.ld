/* Link map of guest test programs. Addresses are only the linker's: the
   hunk tool rebases every output section to its own hunk. _start's
   section comes first so that the entry is the code hunk's first byte. */
ENTRY(_start)
SECTIONS
{
  . = 0x1000;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  . = ALIGN(16);
  .data : { *(.rodata .rodata.*) *(.data .data.*) *(.sdata .sdata.*) }
  . = ALIGN(16);
  .bss (NOLOAD) : { *(.sbss .sbss.*) *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  .data_chip : { *(.data_chip .data_chip.*) }
  . = ALIGN(16);
  .bss_chip (NOLOAD) : { *(.bss_chip .bss_chip.*) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.attributes) }
}
