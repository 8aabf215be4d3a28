/* A small-model DOS .EXE straight from the linker: the MZ header, one code
   segment and one data segment, each starting at offset 0. The header names
   only the loaded pages (code, then initialised data); .bss, the window
   heap and the stack are the extra paragraphs DOS adds after them. Anything
   appended to the file after those pages (a book image) is not loaded. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack: the viewer uses about 2.2 KB of it (measured by painting). */
STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 4096;
HEADER_BYTES = 32;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                           /* signature */
        SHORT(_file_bytes % 512)                /* bytes in the last page */
        SHORT((_file_bytes + 511) / 512)        /* pages */
        SHORT(0)                                /* relocations: none */
        SHORT(HEADER_BYTES / 16)                /* header paragraphs */
        SHORT(_extra_paragraphs)                /* minimum extra paragraphs */
        SHORT(_extra_paragraphs)                /* maximum: the rest stays free */
        SHORT(_code_paragraphs)                 /* SS: the data segment */
        SHORT(_stack_top)                       /* SP */
        SHORT(0)                                /* checksum */
        SHORT(_start)                           /* IP */
        SHORT(0)                                /* CS */
        SHORT(0x1C)                             /* relocation table */
        SHORT(0)                                /* overlay */
        LONG(0)
    }

    /* The code. The part below _swap_boundary stays resident while a child
       program runs. */
    .text 0 : AT(HEADER_BYTES)
    {
        *(.startup)
        *(.swap_resident .swap_resident.*)
        . = ALIGN(16);
        _swap_boundary = .;
        *(.text .text.*)
        . = ALIGN(16);
    }
    _code_bytes = SIZEOF(.text);
    _code_paragraphs = _code_bytes / 16;

    /* The data segment: gcc reads string literals and jump tables through
       DS, so .rodata lives here. */
    .data 0 : AT(HEADER_BYTES + _code_bytes)
    {
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(16);
    }
    _loaded_data_bytes = SIZEOF(.data);

    .bss (NOLOAD) : ALIGN(16)
    {
        _bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        _bss_end = .;
        . += STACK_SIZE;
        _stack_top = .;
    }
    _data_bytes = _stack_top;
    _data_paragraphs = (_data_bytes + 15) / 16;
    _extra_paragraphs = _data_paragraphs - _loaded_data_bytes / 16;
    _file_bytes = HEADER_BYTES + _code_bytes + _loaded_data_bytes;

    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.gnu*) }
}

ASSERT(_code_bytes <= 65536, "the code segment passes 64 KB")
ASSERT(_data_bytes <= 65520, "the data segment passes 64 KB")
