// Lists the properties of the project that carry an expression, as a person would see them in
// the host: the text, the value before and after the expression at the comp's current time, and
// the expression's error.
#pragma once

#include "host/Host.h"

#include <ostream>

void PrintExpressions(host::Host& host, std::ostream& out);
