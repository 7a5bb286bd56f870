/*
 * Holds the effect's name and description, and returns one by id, falling back to the empty record
 * outside the table.
 */
#include "Nuvex_Strings.h"

const TableString g_strs[StrID_NUMTYPES] = {
    {StrID_NONE, ""},
    {StrID_Name, "Mask Nuvex"},
    {StrID_Description,
     "Places up to 100 points and angles along the path that Mask_Velmora publishes."},
};

const A_char* GetStringPtr(A_long strNum) {
    if (strNum < 0 || strNum >= StrID_NUMTYPES) {
        return g_strs[StrID_NONE].str;
    }
    return g_strs[strNum].str;
}
