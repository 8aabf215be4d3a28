; TESTCHLD.EXE: the child program of the launch tests. It appends one line to
; C:\CHILD.TXT:
;
;   free=<bytes of the largest free memory block> int23=<the Ctrl+Break
;   vector> int24=<the critical-error vector> swap=<the swap files in the
;   current drive's root> cswap=<those in C:\> drive=<the current drive>
;   handles=<open handles past the five standard ones> tail=<its command
;   tail> fcb=<the first file control block's name>
;
; then does what its first argument asks:
;   damage   changes one byte of the swap file \LXSWAP1.$$$
;   emsfree  frees every EMS handle (the parent's pages with them)
;   resident stays resident in 4 KB, so the parent's block cannot grow back
;   graphics leaves the screen in graphics mode 13h
; and ends with exit code 0.
;
; An MZ program that asks for exactly its own memory (minimum = maximum).

        cpu 386

STACK_BYTES equ 512

section header start=0
        dw 'MZ'
        dw file_bytes % 512
        dw (file_bytes + 511) / 512
        dw 0                            ; relocations
        dw 2                            ; header paragraphs
extra:  dw STACK_BYTES / 16             ; minimum extra paragraphs
        dw STACK_BYTES / 16             ; maximum
        dw 0                            ; SS (the image's)
        dw image_bytes + STACK_BYTES    ; SP
        dw 0
        dw start                        ; IP
        dw 0                            ; CS
        dw 1Ch
        dw 0
        dd 0

section image follows=header vstart=0

start:
        mov ax, cs
        mov ds, ax
        mov [psp], es
        mov es, ax
        cld
        mov ah, 48h                     ; the largest free block
        mov bx, 0FFFFh
        int 21h
        movzx eax, bx
        shl eax, 4
        mov di, line
        mov si, free_label
        call put_string
        call put_number

        mov si, int23_label             ; the vectors it was given
        call put_string
        mov ax, 3523h
        call put_vector
        mov si, int24_label
        call put_string
        mov ax, 3524h
        call put_vector

        mov si, swap_label              ; the swap files, by search
        call put_string
        mov ah, 1Ah
        mov dx, dta
        int 21h
        mov ah, 4Eh
        mov cx, 27h
        mov dx, swap_mask
        int 21h
.found:
        jc .searched
        mov si, dta + 1Eh
        call put_string
        mov al, ','
        stosb
        mov ah, 4Fh
        int 21h
        jmp .found
.searched:
        mov si, cswap_label
        call put_string
        mov ah, 4Eh
        mov cx, 27h
        mov dx, cswap_mask
        int 21h
.found_c:
        jc .searched_c
        mov si, dta + 1Eh
        call put_string
        mov al, ','
        stosb
        mov ah, 4Fh
        int 21h
        jmp .found_c
.searched_c:
        mov si, drive_label
        call put_string
        mov ah, 19h
        int 21h
        add al, 'A'
        stosb
        mov si, handles_label           ; the files it inherited past the
        call put_string                 ; five standard handles
        xor si, si
        mov bx, 5
.handle:
        mov ax, 4400h
        int 21h
        jc .closed
        inc si
.closed:
        inc bx
        cmp bx, 20
        jb .handle
        movzx eax, si
        call put_number
        mov si, tail_label              ; the command tail as given
        call put_string
        mov ax, [psp]
        push ds
        mov ds, ax
        mov si, 81h
        movzx cx, byte [80h]
        rep movsb
        pop ds
        mov si, fcb_label               ; the first FCB's name and extension
        call put_string
        mov ax, [psp]
        push ds
        mov ds, ax
        mov si, 5Dh
        mov cx, 11
        rep movsb
        pop ds
        mov ax, 0A0Dh
        stosw
        mov [line_end], di
        call append_line

        mov ax, [psp]                   ; the first word of the tail
        push ds
        mov ds, ax
        mov si, 81h
.skip:
        lodsb
        cmp al, ' '
        je .skip
        mov eax, [si - 1]
        pop ds
        or eax, 20202020h
        cmp eax, 'dama'
        je damage
        cmp eax, 'emsf'
        je ems_free
        cmp eax, 'resi'
        je stay_resident
        cmp eax, 'grap'
        je graphics
        jmp done

; ---- The actions

damage:
        call open_swap
        jc done
        mov bx, ax
        mov ax, 4200h
        xor cx, cx
        mov dx, 100
        int 21h
        mov ah, 3Fh
        mov cx, 1
        mov dx, byte_buffer
        int 21h
        not byte [byte_buffer]
        mov ax, 4200h
        xor cx, cx
        mov dx, 100
        int 21h
        mov ah, 40h
        mov cx, 1
        mov dx, byte_buffer
        int 21h
        jmp close_done

close_done:
        mov ah, 3Eh
        int 21h
        jmp done

ems_free:
        mov dx, 1
.next:
        mov ah, 45h
        int 67h
        inc dx
        cmp dx, 255
        jbe .next
        jmp done

graphics:
        mov ax, 0013h
        int 10h
        jmp done

stay_resident:
        mov ax, 3100h
        mov dx, 4096 / 16
        int 21h

done:
        mov ax, 4C00h
        int 21h

; ---- Helpers

open_swap:
        mov ax, 4301h                   ; normal attributes, so it opens for writing
        xor cx, cx
        mov dx, swap_name
        int 21h
        mov ax, 3D02h
        mov dx, swap_name
        int 21h
        ret

; DS:SI zero-ended, to ES:DI.
put_string:
        lodsb
        test al, al
        jz .done
        stosb
        jmp put_string
.done:
        ret

; AX = 35xxh: the vector as segment:offset in hexadecimal at DI.
put_vector:
        push es
        int 21h
        mov dx, es
        pop es
        push bx
        call put_hex
        mov al, ':'
        stosb
        pop dx
; DX in four hexadecimal digits at DI.
put_hex:
        mov cx, 4
.digit:
        rol dx, 4
        mov al, dl
        and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .store
        add al, 'A' - '9' - 1
.store:
        stosb
        loop .digit
        ret

; EAX in decimal at DI.
put_number:
        mov ebx, 10
        xor cx, cx
.divide:
        xor edx, edx
        div ebx
        push dx
        inc cx
        test eax, eax
        jnz .divide
.digit:
        pop ax
        add al, '0'
        stosb
        loop .digit
        ret

append_line:
        mov ax, 3D01h
        mov dx, report_name
        int 21h
        jnc .opened
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .done
.opened:
        mov bx, ax
        mov ax, 4202h
        xor cx, cx
        xor dx, dx
        int 21h
        mov ah, 40h
        mov dx, line
        mov cx, [line_end]
        sub cx, dx
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        ret

report_name db 'C:\CHILD.TXT', 0
swap_mask   db '\LXSWAP?.$$$', 0
swap_name   db '\LXSWAP1.$$$', 0
cswap_mask  db 'C:\LXSWAP?.$$$', 0
cswap_label db ' cswap=', 0
drive_label db ' drive=', 0
handles_label db ' handles=', 0
free_label  db 'free=', 0
int23_label db ' int23=', 0
int24_label db ' int24=', 0
swap_label  db ' swap=', 0
tail_label  db ' tail=', 0
fcb_label   db ' fcb=', 0
psp         dw 0
line_end    dw 0
byte_buffer db 0
dta         times 43 db 0
line        times 300 db 0
image_bytes equ $ - $$
file_bytes  equ image_bytes + 32
