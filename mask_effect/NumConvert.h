// Decimal text of an integer, for composing scripts, expressions and parameter names. Shared
// as a source file by Mask_Velmora, Velmora_AEGP and Mask_Nuvex (each compiles its own copy).
#pragma once

#include "A.h"

#include <string>

// The digits of n, with "-" before a negative n; no sign for positives, no padding, no
// grouping, whatever the process locale is.
std::string numConvert(A_long n);
