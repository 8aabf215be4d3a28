; FDTOOL.COM: the FreeDOS lane's reporter, run by the lane's batch file.
;
;   FDTOOL X          ends the emulator (isa-debug-exit at port F4h)
;   FDTOOL W text     reports as below, then waits for a key (int 16h), so
;                     that the screen a program left can be read first
;   FDTOOL any text   writes one line to the debug console (port E9h):
;                     "any text free=<largest free block, bytes>
;                     mcb=<type:owner:size of every memory control block>"
;
; It gives back all its memory but its own 4 KB first, so the free figure
; and the chain are the same from one run to the next when the programs run
; in between left nothing behind.
        cpu 386
        org 100h

        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah                     ; ES = the PSP
        int 21h
        mov si, 81h
.blank: lodsb
        cmp al, ' '
        je .blank
        cmp al, 'X'
        jne .wait
        mov al, 0
        out 0F4h, al
        hlt
.wait:  cmp al, 'W'
        jne .report
        mov byte [wait_key], 1
        inc si                          ; the blank after W
        jmp .text
.report:
        dec si
.text:  lodsb                           ; the text, to the carriage return
        cmp al, 13
        je .free
        out 0E9h, al
        jmp .text
.free:  mov si, free_label
        call put_string
        mov bx, 0FFFFh
        mov ah, 48h
        int 21h                         ; fails, with the largest block in BX
        mov ax, bx
        mov dx, 16
        mul dx
        call put_decimal
        mov si, mcb_label
        call put_string
        mov ah, 52h
        int 21h
        mov ax, [es:bx-2]               ; the first memory control block
.chain: mov es, ax
        mov al, [es:0]
        out 0E9h, al
        mov al, ':'
        out 0E9h, al
        mov ax, [es:1]
        call put_hex
        mov al, ':'
        out 0E9h, al
        mov ax, [es:3]
        call put_hex
        cmp byte [es:0], 'Z'
        je .done
        mov al, ' '
        out 0E9h, al
        mov ax, es
        add ax, [es:3]
        inc ax
        jmp .chain
.done:  mov al, 10
        out 0E9h, al
        cmp byte [wait_key], 0
        je .end
        mov ah, 0
        int 16h
.end:
        mov ax, 4C00h
        int 21h

put_string:
        lodsb
        test al, al
        jz .end
        out 0E9h, al
        jmp put_string
.end:   ret

; DX:AX in decimal.
put_decimal:
        mov cx, 0
        mov bx, 10
.digit: push ax
        mov ax, dx
        xor dx, dx
        div bx                          ; high half
        mov di, ax
        pop ax
        div bx                          ; low half, remainder in DX
        push dx
        inc cx
        mov dx, di
        mov si, ax
        or si, dx
        jnz .digit
.out:   pop ax
        add al, '0'
        out 0E9h, al
        loop .out
        ret

; AX as four hex digits.
put_hex:
        mov cx, 4
.nibble:
        rol ax, 4
        push ax
        and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .put
        add al, 7
.put:   out 0E9h, al
        pop ax
        loop .nibble
        ret

free_label: db " free=", 0
mcb_label:  db " mcb=", 0
wait_key:   db 0

        align 16
        times 256 db 0
stack_top:
