// Must not compile: inside the engine the renderer draws the UI, not the other way round.
#include "engine/render/Painter.h"
