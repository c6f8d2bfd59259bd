#pragma once

// The controls share the program's one scheduler.
#include "app/scheduler.h"
