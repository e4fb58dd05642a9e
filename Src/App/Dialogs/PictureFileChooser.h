#pragma once
#include <wx/string.h>

// Asks for an existing picture file of any kind the program reads; empty
// when the user cancelled.
wxString ChoosePictureFile();
