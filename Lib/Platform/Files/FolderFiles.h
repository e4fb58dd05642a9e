#pragma once
#include <functional>

#include <wx/string.h>

// Calls visit with the name of each plain file of a folder, in the order the
// system lists them: folders, hidden files (names beginning with ".") and
// links (never followed) are left out. visit answers false to stop the
// listing. False when the folder cannot be opened. Any thread.
bool ForEachPlainFile(const wxString& folder, const std::function<bool(const wxString& name)>& visit);

// As ForEachPlainFile, but sub-folders are visited too (isFolder set); still
// no hidden entries and no links.
bool ForEachPlainEntry(const wxString& folder,
                       const std::function<bool(const wxString& name, bool isFolder)>& visit);
