/*
 * Looks at each character of a name, so one separator or control character anywhere refuses it.
 */
#include "PlainName.h"

bool IsPlainFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const wxUniChar c : name)
        if (c == '/' || c == '\\' || c.GetValue() < 0x20 || c.GetValue() == 0x7F)
            return false;
    return true;
}
