// Checks on relative paths that come from outside (archive members, the
// guest's file names) before they are joined to a host folder.
#pragma once

#include <cstddef>

// True when the relative path, joined to any folder, names something inside
// that folder: it is not empty, does not start with a separator, holds no
// ".." component and no colon. Both '/' and '\' count as separators, since
// the path may end up on a host that reads either. A colon is refused
// anywhere: it is a drive letter or a stream on Windows, a volume name on
// the Amiga, and no AmigaDOS file name can hold one.
bool percorso_resta_dentro(const char *percorso);

// The same for the first n bytes of a text that need not end in a NUL; a
// NUL among them is refused, as the host would cut the path there.
bool percorso_resta_dentro_n(const char *percorso, size_t n);
