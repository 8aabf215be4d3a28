; The program's entry: before any instruction of a later processor, the
; processor and the DOS version are checked, by code that an 8086 runs (nasm
; refuses anything later here). An 8086 or 80186 keeps FLAGS bits 12-15 set,
; an 80286 in real mode keeps bits 12-14 clear; a 386 lets a program change
; them. The critical-error handler answers "fail", which DOS knows from 3.1
; on. Either lack ends the program with a message on standard error and exit
; code 1; else start.asm takes over.
bits 16
cpu 8086

section .text.cpu_check progbits alloc exec nowrite align=1

extern start_386
global _start

_start:
        pushf
        pop bx                          ; the flags as DOS gave them
        mov ax, bx
        and ax, 0FFFh                   ; bits 12-15 cleared
        push ax
        popf
        pushf
        pop ax
        and ax, 0F000h
        cmp ax, 0F000h
        je .old_processor               ; they came back set: 8086 or 80186
        mov ax, bx
        or ax, 7000h                    ; bits 12-14 set
        push ax
        popf
        pushf
        pop ax
        push bx
        popf
        test ax, 7000h
        jz .old_processor               ; they came back clear: 80286
        mov ah, 30h                     ; AL major, AH minor version
        int 21h
        cmp al, 3
        jb .old_dos
        ja .checked
        cmp ah, 10
        jb .old_dos
.checked:
        jmp start_386

.old_processor:
        push bx
        popf
        mov dx, processor_message
        mov cx, processor_message_size
        jmp short .fail
.old_dos:
        mov dx, dos_message
        mov cx, dos_message_size
.fail:
        push cs
        pop ds
        mov bx, 2                       ; standard error
        mov ah, 40h
        int 21h
        mov ax, 4C01h
        int 21h

processor_message: db "This program needs an 80386 or later processor.", 13, 10
processor_message_size equ $ - processor_message
dos_message: db "This program needs DOS 3.1 or later.", 13, 10
dos_message_size equ $ - dos_message

section .note.GNU-stack noalloc noexec nowrite progbits
