// Text operations shared by both programs. `UpperStr` is defined beside the
// letter tests in platform/ascii.h, so that DOS names change case by the same
// rule as the texts the programs upper-case.
#pragma once

#include "platform/ascii.h"
