// intuition.library: screens, windows, input, IDCMP and menus.
#pragma once

// The per-frame step: input handed to the guest's windows.
void os_intuition_quadro();
// The state dump (screens, windows, gadgets) on the standard error stream.
void os_intuition_stato();
