; KEYFEED.COM: runs a DOS program under a key script and records its screens.
;
;   KEYFEED C:\PROGRAM.EXE arguments
;
; Reads the script D:\KEYS.BIN, hooks int 16h and int 28h and starts the
; program with EXEC. Whenever the program waits for a key (polls that find
; none, each followed by int 28h, or a blocking int 16h read with the BIOS
; buffer empty) the script moves on: each snapshot record writes the
; text screen to D:\name.SCR, then the next key record puts one key into the
; BIOS buffer and the program goes on. A wait with the script used up ends
; the program (code 254) and notes it. Afterwards D:\EXIT.TXT holds the
; program's exit code and how it ended, and D:\END.SCR the
; screen it left.
;
; KEYS.BIN: byte rows (25, or 43/50 to set the 8x8-font mode first), byte
; flags (bit 0: standard output and error to D:\OUT.TXT and D:\ERR.TXT), then
; records: 'K' + key word (scan << 8 | character), 'S' + 8-byte name
; (blank-padded).
;
; A snapshot: 16 header bytes ('S', video mode, rows, columns, cursor column
; and row, cursor shape word, the mode-register copy at 40:65, 7 zeros), then
; rows x columns cells of character and attribute.

        cpu 386
        org 100h

SCRIPT_MAX equ 16384

start:
        mov sp, stack_top
        mov ah, 4Ah                     ; keep only this program's memory
        mov bx, memory_end + 15
        shr bx, 4
        int 21h

        mov dx, script_name             ; the script
        mov ax, 3D00h
        int 21h
        jc fail_script
        mov bx, ax
        mov ah, 3Fh
        mov cx, SCRIPT_MAX
        mov dx, script
        int 21h
        jc fail_script
        add ax, script
        mov [script_end], ax
        mov ah, 3Eh
        int 21h
        mov word [script_at], script + 2

        call set_rows
        test byte [script + 1], 1
        jz .no_redirect
        mov dx, out_name
        mov cx, 1
        call redirect
        mov dx, err_name
        mov cx, 2
        call redirect
.no_redirect:
        call parse_command_line

        mov ax, 3516h                   ; hook the keyboard and the idle call
        int 21h
        mov [old16], bx
        mov [old16 + 2], es
        mov ax, 3528h
        int 21h
        mov [old28], bx
        mov [old28 + 2], es
        push ds
        pop es
        mov ax, 2516h
        mov dx, int16
        int 21h
        mov ax, 2528h
        mov dx, int28
        int 21h

        mov [exec_tail + 2], cs
        mov [exec_fcb1 + 2], cs
        mov [exec_fcb2 + 2], cs
        mov [saved_sp], sp
        mov dx, program
        mov bx, exec_block
        mov ax, 4B00h
        int 21h
        cli
        mov bx, cs
        mov ss, bx
        mov sp, [cs:saved_sp]
        sti
        mov ds, bx
        mov es, bx
        mov byte [exec_failed], 0
        jnc .ran
        mov [exec_failed], al
.ran:
        push ds                         ; unhook
        lds dx, [old16]
        mov ax, 2516h
        int 21h
        pop ds
        push ds
        lds dx, [old28]
        mov ax, 2528h
        int 21h
        pop ds

        mov ah, 4Dh
        int 21h
        mov [exit_ax], ax
        cmp byte [exec_failed], 0
        je .code
        mov al, [exec_failed]
        mov byte [exit_kind], 'X'       ; EXEC itself failed: the DOS error
.code:
        call write_exit
        mov si, end_name
        call snapshot
        mov ax, 4C00h
        int 21h

fail_script:
        mov dx, no_script
        mov ah, 9
        int 21h
        mov ax, 4C01h
        int 21h

; ---- Start-up helpers

; Rows 43 or 50: the 350- or 400-line text mode with the 8x8 font.
set_rows:
        mov al, [script]
        mov bl, 30h
        cmp al, 43
        je .lines350
        cmp al, 50
        jne .done
        mov ax, 1202h
        jmp .set
.lines350:
        mov ax, 1201h
.set:
        int 10h
        mov ax, 0003h
        int 10h
        mov ax, 1112h
        xor bl, bl
        int 10h
.done:
        ret

; DX = file name, CX = the handle that is to write to it.
redirect:
        push cx
        mov ah, 3Ch
        xor cx, cx
        int 21h
        pop cx
        jc .done
        mov bx, ax
        mov ah, 46h
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        ret

; The first word of the command tail is the program, the rest its tail.
parse_command_line:
        mov si, 81h
        xor ch, ch
        mov cl, [80h]
        mov bx, si
        add bx, cx                      ; BX = end of the tail
.skip:
        cmp si, bx
        jae .name_done
        cmp byte [si], ' '
        jne .name
        inc si
        jmp .skip
.name:
        mov di, program
.copy_name:
        cmp si, bx
        jae .name_done
        mov al, [si]
        cmp al, ' '
        je .name_done
        mov [di], al
        inc di
        inc si
        jmp .copy_name
.name_done:
        mov byte [di], 0
        mov di, tail + 1                ; the rest, leading blank kept
        xor cx, cx
.copy_tail:
        cmp si, bx
        jae .tail_done
        mov al, [si]
        mov [di], al
        inc di
        inc si
        inc cx
        jmp .copy_tail
.tail_done:
        mov byte [di], 13
        mov [tail], cl
        ret

; AL = exit code: D:\EXIT.TXT gets the decimal code and a line saying how it
; ended (N normal, R the script ran out, X EXEC failed, C Ctrl+Break,
; E critical error, T stayed resident).
write_exit:
        mov di, exit_text
        xor ah, ah
        mov bl, 100
        div bl
        add al, '0'
        mov [di], al
        mov al, ah
        xor ah, ah
        mov bl, 10
        div bl
        add ax, '00'
        mov [di + 1], ax
        mov ah, [exit_ax + 1]           ; the kind, unless set already
        cmp byte [exit_kind], 0
        jne .kind_set
        mov al, 'N'
        cmp ah, 1
        jne .not_break
        mov al, 'C'
.not_break:
        cmp ah, 2
        jne .not_critical
        mov al, 'E'
.not_critical:
        cmp ah, 3
        jne .store_kind
        mov al, 'T'
.store_kind:
        mov [exit_kind], al
.kind_set:
        mov al, [exit_kind]
        mov [exit_text + 5], al
        mov dx, exit_name
        mov si, exit_text
        mov cx, exit_text_size
        jmp write_file

; ---- The hooks

int16:
        cmp byte [cs:busy], 0
        jne .chain
        cmp ah, 01h
        je .poll
        cmp ah, 11h
        je .poll
        mov byte [cs:polled_empty], 0
        cmp ah, 00h
        je .read
        cmp ah, 10h
        jne .chain
.read:
        call buffer_empty
        jnz .chain
        call at_wait
.chain:
        jmp far [cs:old16]
.poll:
        call buffer_empty
        setz [cs:polled_empty]
        jmp .chain

; A wait is a loop of polls that find no key, each followed by an idle
; call: two such rounds in a row count, so that a timed delay's idle calls
; after a last poll of a long scan do not.
int28:
        cmp byte [cs:busy], 0
        jne .chain
        cmp byte [cs:polled_empty], 0
        je .not_waiting
        mov byte [cs:polled_empty], 0
        call buffer_empty
        jnz .not_waiting
        inc byte [cs:wait_rounds]
        cmp byte [cs:wait_rounds], 2
        jb .chain
        mov byte [cs:wait_rounds], 0
        call at_wait
        jmp .chain
.not_waiting:
        mov byte [cs:wait_rounds], 0
.chain:
        jmp far [cs:old28]

; ZF set when the BIOS keyboard buffer holds no key.
buffer_empty:
        push ds
        push ax
        mov ax, 40h
        mov ds, ax
        mov ax, [1Ah]
        cmp ax, [1Ch]
        pop ax
        pop ds
        ret

; The program waits for a key: play the script up to its next key, on a stack
; of our own.
at_wait:
        mov byte [cs:busy], 1
        mov [cs:caller_ss], ss
        mov [cs:caller_sp], sp
        cli
        push cs
        pop ss
        mov sp, hook_stack_top
        sti
        pushad
        push ds
        push es
        push cs
        pop ds
        push cs
        pop es
.next:
        mov si, [script_at]
        cmp si, [script_end]
        jae .ran_out
        lodsb
        cmp al, 'S'
        je .snapshot
        cmp al, 'K'
        jne .ran_out                    ; an unknown record ends the script
        lodsw
        mov [script_at], si
        mov cx, ax
        mov ah, 05h
        pushf
        call far [old16]
        jmp .done
.snapshot:
        lea ax, [si + 8]
        mov [script_at], ax
        call snapshot
        jmp .next
.ran_out:
        mov byte [exit_kind], 'R'
        mov byte [busy], 0
        mov ax, 4CFEh                   ; back to the EXEC in start
        int 21h
.done:
        pop es
        pop ds
        popad
        cli
        mov ss, [cs:caller_ss]
        mov sp, [cs:caller_sp]
        sti
        mov byte [cs:busy], 0
        ret

; SI = the 8-byte blank-padded name: writes D:\name.SCR. DS = ES = CS.
snapshot:
        mov di, path + 3
        mov cx, 8
.name:
        lodsb
        cmp al, ' '
        je .name_done
        stosb
        loop .name
.name_done:
        mov eax, '.SCR'
        stosd
        mov byte [di], 0
        push ds
        mov ax, 40h
        mov ds, ax
        mov al, [49h]                   ; mode
        mov ah, 25                      ; rows: the EGA/VGA count when kept
        mov bl, [84h]
        cmp bl, 24
        jb .rows_done
        cmp bl, 49
        ja .rows_done
        mov ah, bl
        inc ah
.rows_done:
        mov [es:shot_header + 1], ax
        mov al, [4Ah]                   ; columns
        mov [es:shot_header + 3], al
        mov ax, [50h]                   ; page 0 cursor: column, row
        mov [es:shot_header + 4], ax
        mov ax, [60h]                   ; cursor shape
        mov [es:shot_header + 6], ax
        mov al, [65h]
        mov [es:shot_header + 8], al
        mov si, [4Eh]                   ; page start
        pop ds
        mov dx, path
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .done
        mov bx, ax
        mov ah, 40h
        mov cx, 16
        mov dx, shot_header
        int 21h
        mov al, [shot_header + 2]       ; rows x columns x 2 bytes
        mul byte [shot_header + 3]
        shl ax, 1
        mov cx, ax
        mov dx, si
        mov ax, 0B800h
        cmp byte [shot_header + 1], 7
        jne .segment
        mov ax, 0B000h
.segment:
        push ds
        mov ds, ax
        mov ah, 40h
        int 21h
        pop ds
        mov ah, 3Eh
        int 21h
.done:
        ret

; DX = file name, SI = data, CX = size.
write_file:
        push cx
        mov ah, 3Ch
        xor cx, cx
        int 21h
        pop cx
        jc .done
        mov bx, ax
        mov dx, si
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        ret

; ---- Data

script_name db 'D:\KEYS.BIN', 0
out_name    db 'D:\OUT.TXT', 0
err_name    db 'D:\ERR.TXT', 0
exit_name   db 'D:\EXIT.TXT', 0
no_script   db 'KEYFEED: cannot read D:\KEYS.BIN', 13, 10, '$'
end_name    db 'END     '
path        db 'D:\'
            times 16 db 0
exit_text   db '000', 13, 10, 'N', 13, 10
exit_text_size equ $ - exit_text
exit_kind   db 0
exit_ax     dw 0
exec_failed db 0
busy        db 0
polled_empty db 0
wait_rounds db 0
shot_header db 'S'
            times 15 db 0

exec_block:
            dw 0                        ; the caller's environment
exec_tail   dw tail, 0
exec_fcb1   dw fcb, 0
exec_fcb2   dw fcb, 0
fcb         db 0, '           ', 0, 0, 0, 0

old16       dd 0
old28       dd 0
saved_sp    dw 0
caller_ss   dw 0
caller_sp   dw 0
script_at   dw 0
script_end  dw 0

section .bss
program     resb 128
tail        resb 130
            resb 512
hook_stack_top:
            resb 512
stack_top:
script      resb SCRIPT_MAX
memory_end:
