#pragma once
// The pool factory: one ComponentPool per component class, by ComponentType.
#include <memory>

#include "core/ComponentPool.h"

// A new, empty pool for type; null for an id outside 0..78.
std::unique_ptr<ComponentPoolBase> CreateComponentPool(int type);
