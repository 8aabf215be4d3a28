; The program's start once cpu_check.asm has found a 386 and DOS 3.1 or
; later. DOS starts us with DS = ES = the PSP and SS:SP at the top of the
; data segment's stack; the data segment is the stack segment, so
; DS = ES = SS from here on. Clears .bss below the stack, keeps the PSP
; segment for the platform, and calls the C++ entry with a 32-bit call (the
; code is gcc's -m16 code, which expects 32-bit returns and ESP's high half
; zero).
bits 16

section .startup progbits alloc exec nowrite align=16

extern _bss_start
extern _bss_end
extern dos_main
extern dos_psp_segment
global start_386

start_386:
    mov bx, es                  ; the PSP
    mov ax, ss
    mov ds, ax
    mov es, ax
    mov [cs:handler_ds], ax
    cld
    mov di, _bss_start
    mov cx, _bss_end
    sub cx, di
    xor ax, ax
    shr cx, 1                   ; words (8086 code), then the odd byte
    rep stosw
    adc cx, cx
    rep stosb
    mov [dos_psp_segment], bx
    movzx esp, sp
    call dword dos_main
    mov ax, 4CFFh               ; dos_main never returns; if it did, exit 255
    int 21h

; Ctrl+Break (int 23h): DOS calls it on the program's own stack; the C++
; side ends the program through the exit steps.
extern dos_break
global dos_break_handler
dos_break_handler:
    mov ax, [cs:handler_ds]
    mov ds, ax
    mov es, ax
    movzx esp, sp
    call dword dos_break

; Critical error (int 24h): fail the call, and note why (the DOS error code,
; 19 write-protected and up) for dos_interrupt to give in place of the one the
; failed call returns, which some systems make "Access denied".
global dos_critical_handler
dos_critical_handler:
    push ax
    mov ax, di
    add al, 19
    mov [cs:critical_code], al
    pop ax
    mov al, 3
    iret

handler_ds: dw 0
critical_code: db 0

; void dos_interrupt(uint8_t number, DosRegs* regs), number in AL and regs in
; EDX (regparm 3): loads AX, BX, CX, DX, SI, DI, DS and ES from the record,
; calls the interrupt and stores the registers and the flags back. ES = DS on
; return.
global dos_interrupt
dos_interrupt:
    push ebx
    push esi
    push edi
    push ebp
    mov [cs:.number], al
    jmp short .flushed          ; the prefetched instructions are the old ones
.flushed:
    push ds
    push edx
    mov bp, dx
    mov ax, [bp+0]
    mov bx, [bp+2]
    mov cx, [bp+4]
    mov dx, [bp+6]
    mov si, [bp+8]
    mov di, [bp+10]
    mov es, [bp+14]
    push word [bp+12]
    mov bp, [bp+16]             ; BP in: a few services take it
    pop ds
    mov byte [cs:critical_code], 0
    db 0CDh                     ; int
.number:
    db 21h
    pushf
    jnc .reason
    cmp byte [cs:critical_code], 0
    je .reason
    movzx ax, byte [cs:critical_code]
.reason:
    push ds
    push bp
    mov bp, sp                  ; [bp] BP, [bp+2] DS, [bp+4] flags, [bp+6] regs, [bp+10] our DS
    mov ds, [bp+10]
    push bx
    mov bx, [bp+6]
    mov [bx+0], ax
    pop word [bx+2]
    mov [bx+4], cx
    mov [bx+6], dx
    mov [bx+8], si
    mov [bx+10], di
    mov [bx+14], es
    pop word [bx+16]
    pop word [bx+12]
    pop word [bx+18]
    add sp, 4
    pop ds
    push ds
    pop es
    pop ebp
    pop edi
    pop esi
    pop ebx
    o32 ret

; Ctrl+Break from the keyboard (int 1Bh, which the BIOS calls from its
; keyboard interrupt once it has set the break bit at 40:71h): only noted,
; for the key wait and long work to end the program at once. The bit is
; cleared, so DOS, which looks at it in its own calls, holds no break for a
; later one.
extern dos_break_seen
global dos_ctrl_break_handler
dos_ctrl_break_handler:
    push ds
    push word 40h
    pop ds
    and byte [71h], 7Fh
    mov ds, [cs:handler_ds]
    mov byte [dos_break_seen], 1
    pop ds
    iret

section .note.GNU-stack noalloc noexec nowrite progbits
