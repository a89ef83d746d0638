// layers.library: the natives lock nothing and create nothing; the only
// state is a layer's ClipRegion, which is stored and handed back but has
// no effect on drawing (the drawing engine clips to the covering model).
#include "os/layers.h"

#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/nodo.h"
#include "os/strutture/layer.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace {

constexpr int32_t DIM_POSITIVA = 34;

// InitLayers (LVO -30), EndUpdate (-84), LockLayer (-96), UnlockLayer
// (-102), LockLayers (-108), UnlockLayers (-114), LockLayerInfo (-120),
// UnlockLayerInfo (-138): nothing to lock or set up; D0 is left as it was.
void l_niente() {}

// BeginUpdate (LVO -78): A0 Layer -> D0 TRUE; there are no damage lists
// to switch to.
void l_beginupdate() {
    g_cpu.D[0] = 1;
}

// WhichLayer (LVO -132): A0 Layer_Info, D0 x, D1 y -> D0 0, no layer.
void l_whichlayer() {
    g_cpu.D[0] = 0;
}

// InstallClipRegion (LVO -174): A0 Layer, A1 Region -> D0 the layer's
// previous ClipRegion (0 without a layer); A1 is stored in its place.
void l_installclipregion() {
    const uint32_t strato = g_cpu.A[0], regione = g_cpu.A[1];
    uint32_t vecchia = 0;
    if (strato) {
        vecchia = m68k_read32(strato + layer::ClipRegion);
        m68k_write32(strato + layer::ClipRegion, regione);
    }
    g_cpu.D[0] = vecchia;
}

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "InitLayers", l_niente},
    {36, "CreateUpfrontLayer", nullptr},
    {42, "CreateBehindLayer", nullptr},
    {48, "UpfrontLayer", nullptr},
    {54, "BehindLayer", nullptr},
    {60, "MoveLayer", nullptr},
    {66, "SizeLayer", nullptr},
    {72, "ScrollLayer", nullptr},
    {78, "BeginUpdate", l_beginupdate},
    {84, "EndUpdate", l_niente},
    {90, "DeleteLayer", nullptr},
    {96, "LockLayer", l_niente},
    {102, "UnlockLayer", l_niente},
    {108, "LockLayers", l_niente},
    {114, "UnlockLayers", l_niente},
    {120, "LockLayerInfo", l_niente},
    {126, "SwapBitsRastPortClipRect", nullptr},
    {132, "WhichLayer", l_whichlayer},
    {138, "UnlockLayerInfo", l_niente},
    {144, "NewLayerInfo", nullptr},
    {150, "DisposeLayerInfo", nullptr},
    {156, "FattenLayerInfo", nullptr},
    {162, "ThinLayerInfo", nullptr},
    {168, "MoveLayerInFrontOf", nullptr},
    {174, "InstallClipRegion", l_installclipregion},
    {180, "MoveSizeLayer", nullptr},
    {186, "CreateUpfrontHookLayer", nullptr},
    {192, "CreateBehindHookLayer", nullptr},
    {198, "InstallLayerHook", nullptr},
    {204, "InstallLayerInfoHook", nullptr},
    {210, "SortLayerCR", nullptr},
    {216, "DoHookClipRects", nullptr},
};
static_assert(vettori_in_ordine(s_vettori));
static_assert(sizeof s_vettori / sizeof s_vettori[0] == 36);

} // namespace

const DefLibreria os_def_layers = {
    "layers.library", 40, int32_t(sizeof s_vettori / sizeof s_vettori[0]), DIM_POSITIVA, s_vettori};

void os_layers_init() {
    os_crea_libreria(&os_def_layers, NT_LIBRARY);
}
