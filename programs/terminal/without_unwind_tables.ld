/* Added to the default linker script of the shipped terminal programs: their
   unwind tables and exception tables are left out. No code of theirs catches
   an exception, and one thrown with nowhere to go ends the program alike
   with the tables or without. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.eh_frame_hdr) *(.gcc_except_table .gcc_except_table.*) }
}
INSERT AFTER .text;
