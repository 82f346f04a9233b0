#pragma once
// The engine's value types in one include.
#include "engine/Math/Color.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector.h"
