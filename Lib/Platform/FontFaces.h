#pragma once
#include <functional>
#include <vector>

#include <wx/string.h>

// The installed fonts as fontconfig knows them, without the toolkit, so
// that a helper thread may ask.

// Every family name the installed fonts carry, each once, in fontconfig's
// order; stop is asked between fonts and ends the listing early when true.
std::vector<wxString> ListFontFaces(const std::function<bool()>& stop = {});
// Whether an installed font carries the family name (fontconfig's own
// comparison, which ignores case and blanks); aliases do not count.
bool HasFontFace(const wxString& face);
