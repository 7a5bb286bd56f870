// Decimal text of an integer, for composing scripts, expressions and parameter names.
#pragma once

#include "A.h"

#include <string>

// The digits of n, with "-" before a negative n; no sign for positives, no padding, no
// grouping, whatever the process locale is.
std::string numConvert(A_long n);
