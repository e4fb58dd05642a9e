#pragma once
#include <wx/string.h>

#include "QuorinApplication.h"

// The string table's text of a key, or an empty text for a key the table
// lacks (the resource manifest test makes sure it has every key the tools
// name).
inline const wchar_t* ToolText(const char* key)
{
    return g_App.m_StringTab.HaveString(wxString(key).wc_str()) ? g_App.m_StringTab.Str(key) : L"";
}
