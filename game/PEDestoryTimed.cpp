#include "game/PEDestoryTimed.h"

#include "engine/Content/TypeRegistry.h"

