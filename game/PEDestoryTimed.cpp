#include "game/PEDestoryTimed.h"

#include "engine/Content/TypeRegistry.h"

HS_REGISTER_COMPONENT(PEDestoryTimed);
