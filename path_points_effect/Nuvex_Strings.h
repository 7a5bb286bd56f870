// The effect's strings table: record 0 empty, 1 the effect's name, 2 its description line.
#pragma once

#include "AE_Effect.h"

enum { StrID_NONE = 0, StrID_Name = 1, StrID_Description = 2, StrID_NUMTYPES = 3 };

struct TableString {
    A_long index; // equals the record's position; never read
    A_char str[256];
};

extern const TableString g_strs[StrID_NUMTYPES];

// The text of record strNum, valid for the module's life; the empty record for an id outside
// the table.
const A_char* GetStringPtr(A_long strNum);
