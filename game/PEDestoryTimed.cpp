#include "game/PEDestoryTimed.h"


