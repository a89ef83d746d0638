| The exception instructions run by the interpreter, and MOVEM to a
| predecremented base that is also in the register list.
|
| Without an argument: the cases that must not trap (bounds held, false
| conditions, V clear), RTE, RTR and RTD popping what was pushed, and the
| values MOVEM stores for its own base register. Returns 0, or the number
| of the first check that failed.
|
| With an argument, its first character picks one instruction that must
| trap; the program must stop on it (the runner ends with status 3) and
| never reach the "moveq #99" after it:
|   k  CHK.W, Dn above the bound         (vector 6)
|   n  CHK.L, Dn negative                (vector 6)
|   2  CHK2.L, Dn above the upper bound  (vector 6)
|   c  TRAPEQ.W with Z set               (vector 7)
|   v  TRAPV with V set                  (vector 7)
|   t  TRAP #5                           (vector 37)
|   i  ILLEGAL                           (illegal instruction $4AFC)

	.text
	.globl	main
main:
	move.l	8(%sp),%d0
	beq	senza_argomento
	move.l	4(%sp),%a0
	move.b	(%a0),%d0
	cmp.b	#'k',%d0
	beq	trappola_chk_w
	cmp.b	#'n',%d0
	beq	trappola_chk_l
	cmp.b	#'2',%d0
	beq	trappola_chk2
	cmp.b	#'c',%d0
	beq	trappola_trapcc
	cmp.b	#'v',%d0
	beq	trappola_trapv
	cmp.b	#'t',%d0
	beq	trappola_trap
	cmp.b	#'i',%d0
	beq	trappola_illegal
	| A line end or blank: the same as no argument.

senza_argomento:
	movem.l	%d2-%d7/%a2-%a5,-(%sp)

	| 1-2: CHK.W within 0..bound, the bound itself included.
	moveq	#1,%d7
	move.w	#5,%d1
	chk.w	#10,%d1
	moveq	#2,%d7
	move.w	#10,%d1
	chk.w	#10,%d1
	| 3: CHK.L reads all 32 bits: $10000 is within a bound of $20000
	| (a word-sized check would have seen 0).
	moveq	#3,%d7
	move.l	#0x10000,%d1
	move.l	#0x20000,%d2
	chk.l	%d2,%d1

	| 4-5: CHK2.L inside the bounds: C clear; on a bound: Z set.
	moveq	#4,%d7
	move.l	#15,%d1
	chk2.l	limiti,%d1
	bcs	fallito
	beq	fallito
	moveq	#5,%d7
	move.l	#20,%d1
	chk2.l	limiti,%d1
	bcs	fallito
	bne	fallito
	| 6: CHK2.W with signed bounds -5..5 takes -3 (as $FFFD) as inside.
	moveq	#6,%d7
	move.w	#-3,%d1
	chk2.w	limiti_segno,%d1
	bcs	fallito
	| 7: CMP2 never traps: outside sets C.
	moveq	#7,%d7
	move.l	#25,%d1
	cmp2.l	limiti,%d1
	bcc	fallito
	| 8: CHK2.W on an address register compares the whole register with
	| the sign-extended bounds: $FFFFFFFD (-3) is inside -5..5.
	moveq	#8,%d7
	move.l	#-3,%a1
	chk2.w	limiti_segno,%a1
	bcs	fallito

	| 9: TRAPcc whose condition is false, in its three forms: the operand
	| words are skipped (a wrong skip would run them as code).
	moveq	#9,%d7
	moveq	#1,%d0		| Z clear
	trapeq
	trapeq.w	#0x4AFC
	trapeq.l	#0x4AFC4AFC
	trapf.w	#0x4AFC
	| 10: TRAPV with V clear.
	moveq	#10,%d7
	move.w	#0,%ccr
	trapv

	| 11-12: RTE pops SR, then PC (no format word here): the CCR comes
	| back as pushed and the stack as it was.
	moveq	#11,%d7
	move.l	%sp,%a2
	pea	dopo_rte
	move.w	%sr,%d0
	and.w	#0xFF00,%d0
	or.w	#0x0015,%d0	| X, Z, C
	move.w	%d0,-(%sp)
	rte
	moveq	#99,%d0		| never reached
	bra	esci
dopo_rte:
	move.w	%ccr,%d0
	cmp.w	#0x0015,%d0
	bne	fallito
	moveq	#12,%d7
	cmp.l	%a2,%sp
	bne	fallito

	| 13-14: RTR pops the CCR (the system byte stays) and then PC.
	moveq	#13,%d7
	move.w	%sr,%d3
	and.w	#0xFF00,%d3
	pea	dopo_rtr
	move.w	#0xFF0A,-(%sp)	| N, V; the high byte must be ignored
	rtr
	moveq	#99,%d0
	bra	esci
dopo_rtr:
	move.w	%sr,%d0
	move.w	%d0,%d1
	and.w	#0x00FF,%d1
	cmp.w	#0x000A,%d1
	bne	fallito
	and.w	#0xFF00,%d0
	cmp.w	%d3,%d0
	bne	fallito
	moveq	#14,%d7
	cmp.l	%a2,%sp
	bne	fallito

	| 15-16: RTD returns and drops the 8 bytes of arguments pushed before
	| the call.
	moveq	#15,%d7
	move.l	#0x11111111,-(%sp)
	move.l	#0x22222222,-(%sp)
	bsr	con_rtd
	cmp.l	#0x5A5A,%d0
	bne	fallito
	moveq	#16,%d7
	cmp.l	%a2,%sp
	bne	fallito

	| 17-19: MOVEM.L to -(A0) with A0 in the list: the 68020 stores the
	| base's initial value minus the operand size (4), registers from
	| the highest down, and leaves A0 at the start of the block.
	moveq	#17,%d7
	lea	blocco+16,%a0
	move.l	#0xD0D0D0D0,%d0
	move.l	#0xA3A3A3A3,%a3
	movem.l	%d0/%a0/%a3,-(%a0)
	lea	blocco+16,%a1
	lea	-4(%a1),%a4
	cmp.l	-8(%a1),%a4	| A0's slot: initial - 4
	bne	fallito
	moveq	#18,%d7
	cmp.l	#0xA3A3A3A3,-4(%a1)
	bne	fallito
	cmp.l	#0xD0D0D0D0,-12(%a1)
	bne	fallito
	moveq	#19,%d7
	lea	-12(%a1),%a4
	cmp.l	%a4,%a0
	bne	fallito
	| 20-21: MOVEM.W: the stored word is the low word of initial - 2.
	moveq	#20,%d7
	lea	blocco+32,%a2
	move.l	%a2,%d2
	subq.l	#2,%d2
	move.w	#0x1234,%d1
	movem.w	%d1/%a2,-(%a2)
	lea	blocco+32,%a1
	cmp.w	-2(%a1),%d2
	bne	fallito
	cmp.w	#0x1234,-4(%a1)
	bne	fallito
	moveq	#21,%d7
	lea	-4(%a1),%a4
	cmp.l	%a4,%a2
	bne	fallito

	moveq	#0,%d0
	bra	esci
fallito:
	move.l	%d7,%d0
esci:
	movem.l	(%sp)+,%d2-%d7/%a2-%a5
	rts

con_rtd:
	move.l	#0x5A5A,%d0
	rtd	#8

| Each of these must stop the program on its instruction.
trappola_chk_w:
	move.w	#11,%d1
	chk.w	#10,%d1
	moveq	#99,%d0
	rts
trappola_chk_l:
	move.l	#-1,%d1
	move.l	#0x7FFFFFFF,%d2
	chk.l	%d2,%d1
	moveq	#99,%d0
	rts
trappola_chk2:
	move.l	#21,%d1
	chk2.l	limiti,%d1
	moveq	#99,%d0
	rts
trappola_trapcc:
	moveq	#0,%d0		| Z set
	trapeq.w	#0
	moveq	#99,%d0
	rts
trappola_trapv:
	move.w	#0x02,%ccr	| V
	trapv
	moveq	#99,%d0
	rts
trappola_trap:
	trap	#5
	moveq	#99,%d0
	rts
	.globl	istruzione_illegale
trappola_illegal:
istruzione_illegale:
	illegal
	moveq	#99,%d0
	rts

	.data
	.align	4
limiti:
	.long	10, 20
limiti_segno:
	.word	-5, 5
	.align	4
blocco:
	.skip	32

	.section .note.GNU-stack,"",@progbits
