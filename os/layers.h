// layers.library: programs open it, but windows here have no layer
// machinery (overlap is intuition's covering model): its functions lock
// nothing, create nothing and only record a layer's clip region.
#pragma once

struct DefLibreria;
extern const DefLibreria os_def_layers;

// Registers layers.library.
void os_layers_init();
