/* An MZ executable with no relocations: the code in its own segment at
   offset 0, then one data segment (DS = SS = ES) that holds constants, data,
   zeroed data, the stack and the heap, at most 64 KiB. DOS loads the image
   after the 32-byte header and sets CS and SS from it; start-up takes DS and
   ES from SS. The link gives an ELF file whose load addresses are the
   executable's file offsets; objcopy -O binary makes the executable of it. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 8192;
/* The least heap DOS must give for the program to start at all. */
MIN_HEAP = 4096;

SECTIONS
{
  .header 0 : AT(0) {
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
  }

  .text 0 : AT(32) {
    KEEP(*(.startup))
    *(.text .text.*)
    . = ALIGN(16);
  }
  __text_paragraphs = (SIZEOF(.text) + 15) / 16;

  .data 0 : AT(32 + __text_paragraphs * 16) {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(16);
  }
  __data_size = SIZEOF(.data);

  .bss ADDR(.data) + SIZEOF(.data) (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __stack_top = __bss_end + STACK_SIZE;
  __heap_start = __stack_top;

  __file_size = 32 + __text_paragraphs * 16 + __data_size;
  __min_paragraphs = (__heap_start + MIN_HEAP - __data_size + 15) / 16;
  __max_paragraphs = (0x10000 - __data_size) / 16;

  ASSERT(SIZEOF(.text) <= 0x10000, "code does not fit one 64 KiB segment")
  ASSERT(__heap_start + MIN_HEAP <= 0x10000, "data, stack and heap do not fit one 64 KiB segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors) }
}
