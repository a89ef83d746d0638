| The three drawing vectors of intuition.library this program calls:
| A0 RastPort, A1 the chain, D0 and D1 the offset.

	.text

| void DrawBorder(struct RastPort *rp, void *border, LONG x, LONG y)
	.globl	DrawBorder
DrawBorder:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	move.l	20(%sp),%d1
	jsr	-108(%a6)
	move.l	(%sp)+,%a6
	rts

| void DrawImage(struct RastPort *rp, void *image, LONG x, LONG y)
	.globl	DrawImage
DrawImage:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	move.l	20(%sp),%d1
	jsr	-114(%a6)
	move.l	(%sp)+,%a6
	rts

| void PrintIText(struct RastPort *rp, struct IntuiText *text, LONG x, LONG y)
	.globl	PrintIText
PrintIText:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	move.l	20(%sp),%d1
	jsr	-216(%a6)
	move.l	(%sp)+,%a6
	rts

	.section .note.GNU-stack,"",@progbits
