#pragma once
#include <wx/string.h>

// True for a name that stays one entry of the folder it is joined to: not
// empty, not "." or "..", no separator ("/" or "\") and no control
// character; dots inside a name ("2020..2021") are harmless without a
// separator. Names from users and settings pass this before they become
// part of a path.
bool IsPlainFileName(const wxString& name);
