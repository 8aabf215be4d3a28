; The resident stub: starts a child program through DOS EXEC, and for a
; swapped run first writes everything above _swap_boundary (the rest of the
; code, the data segment, the stack and the book blocks) to the swap file or
; to expanded memory, shrinks the program's memory block to end at the
; boundary, and afterwards grows the block back, reads the region in and
; checks it against the checksum taken before it left. Nothing here touches
; memory above the boundary between the swap-out and the swap-in: the stub
; keeps its own copy of the request, its own stack, and calls only DOS and
; the EMS driver. While the region moves, the stub holds Ctrl+Break and
; critical errors itself: a break waits until the program is whole (and then
; ends it, as any break does), a critical error fails the DOS call so that
; the move's own error path runs. The child gets the vectors it would have
; alone.
;
; uint16_t dos_run(DosRun* run) starts the child with the program resident,
; uint16_t dos_swap_run(DosRun* run) swapped out: the record in DS, its
; offset in AX (regparm 3). They return 0 when the child ran, a DOS EXEC
; error, or 1 when the swap-out or the shrink failed (then nothing was given
; up). A region that cannot be had back ends the program at once, without
; its exit steps: 255 the block cannot be grown back, 254 the swap file cannot
; be read back whole and unchanged, 253 the same for expanded memory. The
; swap-out has a section of its own, so that a program that only starts
; children resident (runpick) carries the start alone.
bits 16
cpu 386

section .swap_resident progbits alloc exec write align=16

extern _swap_boundary
extern dos_break_seen
extern dos_critical_handler
global dos_run
global dos_swap_run

MEDIUM_DISK equ 0
MEDIUM_EMS  equ 1

DISK_CHUNK  equ 32768
EMS_PAGE    equ 16384

; The request (platform/dos/child.cpp, DosRun); the stub keeps all of it but
; the tail, which goes to the PSP's own place for one (80h), with the two
; file control blocks at 5Ch and 6Ch. The PSP stays while the child runs,
; and the program's own command line was copied out of it at start.
struc run
    .medium:    resb 1
    .unused:    resb 1
    .size:      resd 1          ; bytes from the boundary to the block's end
    .handle:    resw 1          ; swap file or EMS handle
    .frame:     resw 1          ; EMS page frame segment
    .psp:       resw 1
    .path:      resb 80         ; zero-ended
    .tail:      resb 128        ; length, text, carriage return
endstruc

dos_run:
    push ebx
    push esi
    push edi
    push ebp
    mov [cs:caller_ss], ss
    mov [cs:caller_esp], esp
    mov [cs:caller_ds], ds
    mov si, ax                  ; the request into the stub
    push cs
    pop es
    mov di, work
    mov cx, run.tail
    cld
    rep movsb
    mov es, [cs:work + run.psp] ; the tail where DOS keeps one: PSP:80h
    mov di, 80h
    mov cx, 128
    rep movsb
    cli
    mov ax, cs
    mov ss, ax
    mov sp, stack_top
    sti
    mov ds, ax
    mov word [result], 1
    jmp [before_exec]           ; the child, or first the swap-out

exec_child:
    mov es, [work + run.psp]
    mov ax, [es:2Ch]
    mov [exec_block], ax        ; the environment
    mov [exec_block + 4], es    ; the tail and the FCBs in the PSP
    mov [exec_block + 8], es
    mov [exec_block + 12], es
    push ds
    push es
    pop ds
    mov si, 81h                 ; the first two words into the FCBs
    mov di, 5Ch
    mov ax, 2901h
    int 21h
    mov di, 6Ch
    mov ax, 2901h
    int 21h
    pop ds
    push cs
    pop es
    mov dx, work + run.path
    mov bx, exec_block
    mov [exec_sp], sp
    mov ax, 4B00h
    int 21h
    cli                         ; the child may have changed every register
    mov bx, cs
    mov ss, bx
    mov sp, [cs:exec_sp]
    sti
    mov ds, bx
    mov es, bx
    jc .failed
    xor ax, ax
.failed:
    mov [result], ax
    jmp [after_exec]            ; back, or first the swap-in

back:
    mov word [before_exec], exec_child
    mov word [after_exec], back
    mov ax, [result]
    cli
    mov ss, [cs:caller_ss]
    mov esp, [cs:caller_esp]
    sti
    mov ds, [cs:caller_ds]
    cmp byte [cs:break_held], 0
    je .no_break
    mov byte [cs:break_held], 0
    mov byte [dos_break_seen], 1    ; the program's key wait ends it
.no_break:
    push ds
    pop es
    movzx eax, ax
    pop ebp
    pop edi
    pop esi
    pop ebx
    o32 ret

align 4
caller_esp  dd 0
caller_ss   dw 0
caller_ds   dw 0
result      dw 0
exec_sp     dw 0
before_exec dw exec_child
after_exec  dw back
break_held  db 0                ; a Ctrl+Break came while the region moved
exec_block  dw 0, 80h, 0, 5Ch, 0, 6Ch, 0
work        times run.tail db 0
            times 128 db 0      ; the stub's own stack
stack_top:

; ---- The swap-out and the swap-in

section .swap_resident.swap progbits alloc exec write align=4

dos_swap_run:
    mov word [cs:before_exec], swap_out
    mov word [cs:after_exec], swap_in
    jmp dos_run

swap_out:
    mov ax, _swap_boundary
    shr ax, 4
    mov bx, cs
    add ax, bx
    mov [region], ax
    call region_sum
    mov [sum], eax
    mov byte [reading], 0
    call hold_vectors
    call move_region
    jc .kept                    ; the swap-out failed: everything is still here

    mov ax, [work + run.psp]    ; shrink to the boundary
    mov es, ax
    dec ax
    mov fs, ax
    mov ax, [fs:3]              ; the block's size, from its memory control block
    mov [block_size], ax
    mov bx, [region]
    sub bx, [work + run.psp]
    mov ah, 4Ah
    int 21h
    jc .kept                    ; nothing was given up
    call release_vectors
    jmp exec_child
.kept:
    call release_vectors
    jmp back

swap_in:
    call hold_vectors
    mov es, [work + run.psp]    ; the block back to its size
    mov bx, [block_size]
    mov ah, 4Ah
    int 21h
    mov al, 255
    jc .lost
    push cs
    pop es
    mov byte [reading], 1
    call move_region
    jc .not_back
    call region_sum
    cmp eax, [sum]
    je .whole
.not_back:
    mov al, 254
    cmp byte [work + run.medium], MEDIUM_DISK
    je .lost
    mov al, 253
.lost:
    mov ah, 4Ch                 ; DOS sets int 23h and 24h back from the PSP
    int 21h
.whole:
    call release_vectors
    jmp back

; The stub's own int 23h and 24h (DS = CS) in place of the child's, which
; are the ones the program was started with: its PSP keeps them.
hold_vectors:
    mov dx, hold_break
    mov ax, 2523h
    int 21h
    mov dx, dos_critical_handler
    mov ax, 2524h
    int 21h
    ret

release_vectors:
    push ds
    mov ds, [cs:work + run.psp]
    lds dx, [0Eh]
    mov ax, 2523h
    int 21h
    mov ds, [cs:work + run.psp]
    lds dx, [12h]
    mov ax, 2524h
    int 21h
    pop ds
    ret

hold_break:
    mov byte [cs:break_held], 1
    iret

; FNV-1a over the region's 32-bit words (the region is whole paragraphs): EAX.
region_sum:
    mov eax, 2166136261
    mov edx, [work + run.size]
    mov bx, [region]
.chunk:
    test edx, edx
    jz .done
    mov ecx, DISK_CHUNK
    cmp edx, ecx
    jae .whole
    mov ecx, edx
.whole:
    sub edx, ecx
    mov fs, bx
    xor si, si
.word:
    xor eax, [fs:si]
    imul eax, eax, 16777619
    add si, 4
    sub cx, 4
    jnz .word
    add bx, DISK_CHUNK / 16
    jmp .chunk
.done:
    ret

; Moves the region to its medium ([reading] 0) or back (1); carry on failure.
move_region:
    mov edx, [work + run.size]
    mov [left], edx
    mov ax, [region]
    mov [chunk_at], ax
    cmp byte [work + run.medium], MEDIUM_EMS
    je ems_move

    mov ax, 4200h               ; disk: 32 KB chunks from the file's start
    mov bx, [work + run.handle]
    xor cx, cx
    xor dx, dx
    int 21h
    jc .done
.chunk:
    mov cx, DISK_CHUNK
    call next_count
    jz .written
    mov ah, 40h
    cmp byte [reading], 0
    je .call
    mov ah, 3Fh
.call:
    mov bx, [work + run.handle]
    push ds
    mov ds, [chunk_at]
    xor dx, dx
    int 21h
    pop ds
    jc .done
    cmp ax, cx
    jne .short
    add word [chunk_at], DISK_CHUNK / 16
    jmp .chunk
.written:
    cmp byte [reading], 0       ; commit the file: close a duplicate
    jne .done
    mov ah, 45h
    mov bx, [work + run.handle]
    int 21h
    jc .ok
    mov bx, ax
    mov ah, 3Eh
    int 21h
.ok:
    clc
.done:
    ret
.short:
    stc
    ret

; CX = the chunk's bytes, at most the step in CX, taken from [left]; ZF when
; nothing is left.
next_count:
    mov edx, [left]
    test edx, edx
    jz .done
    movzx ecx, cx
    cmp edx, ecx
    jae .take
    mov ecx, edx
.take:
    sub [left], ecx
    test cx, cx
.done:
    ret

; Expanded memory: each logical page through physical page 0, the mapping
; of before kept around it.
ems_move:
    mov ah, 47h
    mov dx, [work + run.handle]
    int 67h
    test ah, ah
    jnz .failed
    mov word [page], 0
.page:
    mov cx, EMS_PAGE
    call next_count
    jz .restore
    push cx
    mov ax, 4400h
    mov bx, [page]
    mov dx, [work + run.handle]
    int 67h
    pop cx
    test ah, ah
    jnz .unmapped
    push ds
    push es
    xor si, si
    xor di, di
    mov ax, [chunk_at]
    mov bx, [work + run.frame]
    cmp byte [reading], 0
    je .copy
    xchg ax, bx
.copy:
    mov ds, ax
    mov es, bx
    shr cx, 2                   ; whole paragraphs: whole double words
    rep movsd
    pop es
    pop ds
    inc word [page]
    add word [chunk_at], EMS_PAGE / 16
    jmp .page
.restore:
    mov ah, 48h
    mov dx, [work + run.handle]
    int 67h
    clc
    ret
.unmapped:
    mov ah, 48h
    mov dx, [work + run.handle]
    int 67h
.failed:
    stc
    ret

; ---- The swap's work area

align 4
sum         dd 0
left        dd 0
region      dw 0                ; the boundary's paragraph
chunk_at    dw 0                ; the chunk's paragraph
page        dw 0
block_size  dw 0                ; paragraphs before the shrink
reading     db 0

section .note.GNU-stack noalloc noexec nowrite progbits
