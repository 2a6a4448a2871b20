#pragma once
// The hub header's former path: it lives in app/Application.h now. This forward stays only
// until the last files that name the old path include the new one.
#include "app/Application.h"
