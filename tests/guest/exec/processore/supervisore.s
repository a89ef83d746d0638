| Processor state from assembly: the Supervisor routine and the stack swap,
| which C cannot express (StackSwap moves the caller's own stack).

	.text

| The routine Supervisor runs: notes SR inside and the exception frame it
| was given (the old SR over the return mark), then returns with RTE.
	.globl	routine_super
routine_super:
	move.w	%sr,sr_dentro
	move.w	(%sp),sr_pila
	move.l	2(%sp),marca
	rte

| ULONG su_pila_nuova(struct StackSwapStruct *s, ULONG (*f)(void)):
| swaps to the stack s describes, runs f there, swaps back; f's result.
| The stack pointer right after the first swap goes to pila_vista.
	.globl	su_pila_nuova
su_pila_nuova:
	movem.l	%d2/%a2-%a3/%a6,-(%sp)
	move.l	20(%sp),%a2
	move.l	24(%sp),%a3
	move.l	SysBase,%a6
	move.l	%a2,%a0
	jsr	-732(%a6)
	move.l	%sp,pila_vista
	jsr	(%a3)
	move.l	%d0,%d2
	move.l	%a2,%a0
	jsr	-732(%a6)
	move.l	%d2,%d0
	movem.l	(%sp)+,%d2/%a2-%a3/%a6
	rts

| ULONG sr_da_*(void): guest code's own ways of loading SR, each trying
| to move the supervisor bit (MOVE and EORI flip it, ANDI clears it, ORI
| sets it, RTE takes it from a frame that holds the other state); each
| returns SR as it is afterwards.
	.globl	sr_da_move
sr_da_move:
	move.w	%sr,%d0
	eori.w	#0x2000,%d0
	move.w	%d0,%sr
	bra.s	sr_letto

	.globl	sr_da_andi
sr_da_andi:
	andi.w	#0xDFFF,%sr
	bra.s	sr_letto

	.globl	sr_da_ori
sr_da_ori:
	ori.w	#0x2000,%sr
	bra.s	sr_letto

	.globl	sr_da_eori
sr_da_eori:
	eori.w	#0x2000,%sr
	bra.s	sr_letto

	.globl	sr_da_rte
sr_da_rte:
	move.w	%sr,%d0
	eori.w	#0x2000,%d0
	pea	sr_letto
	move.w	%d0,-(%sp)
	rte

sr_letto:
	moveq	#0,%d0
	move.w	%sr,%d0
	rts

	.section .bss
	.globl	sr_dentro
	.globl	sr_pila
	.globl	marca
	.globl	pila_vista
	.align	2
sr_dentro:
	.skip	2
sr_pila:
	.skip	2
marca:
	.skip	4
pila_vista:
	.skip	4

	.section .note.GNU-stack,"",@progbits
