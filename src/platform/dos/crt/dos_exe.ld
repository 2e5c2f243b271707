/* An MZ executable with no relocations: the code in its own segment at
   offset 0, then one data segment (DS = SS = ES) that holds constants, data,
   zeroed data, the stack and the heap, at most 64 KiB. DOS loads the image
   after the 32-byte header and sets CS and SS from it; start-up takes DS and
   ES from SS. The link gives an ELF file whose load addresses are the
   executable's file offsets; objcopy -O binary makes the executable of it. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Code and data each count from 0 in their own segment; the file holds
   the header, the code and the initialised data one after the other. */
MEMORY
{
  HEADER (r) : ORIGIN = 0, LENGTH = 32
  CODE (rx) : ORIGIN = 0, LENGTH = 64K
  DATA (rw) : ORIGIN = 0, LENGTH = 64K
  FILE (r) : ORIGIN = 0, LENGTH = 128K
}

/* A run of the program uses about 9 KiB at its deepest. */
STACK_SIZE = 16384;
/* The least heap DOS must give for the program to start at all: the run's
   memory reserve and what a complete run and its error trap need, so that
   with less DOS refuses to load the program instead of a run that cannot
   even log its 7. */
MIN_HEAP = 12288;

SECTIONS
{
  .header : {
    SHORT(0x5A4D)
    SHORT(__file_size % 512)
    SHORT((__file_size + 511) / 512)
    SHORT(0)                      /* relocations */
    SHORT(2)                      /* header paragraphs */
    SHORT(__min_paragraphs)
    SHORT(__max_paragraphs)
    SHORT(__text_paragraphs)      /* SS: the data segment */
    SHORT(__stack_top)
    SHORT(0)                      /* checksum */
    SHORT(_start)
    SHORT(0)                      /* CS */
    SHORT(0x1C)
    SHORT(0)                      /* overlay */
    LONG(0)
  } > HEADER AT> FILE

  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
    . = ALIGN(16);
  } > CODE AT> FILE
  __text_paragraphs = (SIZEOF(.text) + 15) / 16;

  .data : {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(16);
  } > DATA AT> FILE
  __data_size = SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  } > DATA
  __stack_top = __bss_end + STACK_SIZE;
  __heap_start = __stack_top;

  __file_size = 32 + __text_paragraphs * 16 + __data_size;
  __min_paragraphs = (__heap_start + MIN_HEAP - __data_size + 15) / 16;
  __max_paragraphs = (0x10000 - __data_size) / 16;

  ASSERT(SIZEOF(.text) <= 0x10000, "code does not fit one 64 KiB segment")
  ASSERT(__heap_start + MIN_HEAP <= 0x10000, "data, stack and heap do not fit one 64 KiB segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors) }
}
