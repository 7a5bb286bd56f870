/*
 * Holds the effect's user-visible strings in a table indexed by string ID and looks them up by
 * number.
 */
#include "Skeleton_Strings.h"

const TableString g_strs[StrID_NUMTYPES] = {
    {StrID_NONE, ""},
    {StrID_Name, "Mask Velmora"},
    {StrID_Description, "Publishes a layer mask's vertices and tangents as 3D points and bakes "
                        "the edited points back into the mask."},
};

const A_char* GetStringPtr(A_long strNum) {
    // A negative number, or one at or past StrID_NUMTYPES, gets the StrID_NONE entry instead of
    // reading outside the table.
    if (strNum < 0 || strNum >= StrID_NUMTYPES) {
        return g_strs[StrID_NONE].str;
    }
    return g_strs[strNum].str;
}
