/* Debian's stb_vorbis (libstb-dev), compiled once here for the Ogg Vorbis clips. */
#include <stb_vorbis.h>
