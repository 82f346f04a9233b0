#pragma once
// The JSON document type used by content and records: keys keep their insertion order.
#include <nlohmann/json.hpp>

#include "engine/Content/JsonFwd.h"
