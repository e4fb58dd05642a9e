#pragma once
#include <wx/string.h>

// Texts from the string table or a language file that serve as printf
// formats are checked against the arguments the caller really passes before
// they are used, so a bad translation cannot read arguments that are not
// there.
//
// `expected` names the arguments in order, one letter each:
//   'i' int      (conversions d i o u x X c, no length or h/hh)
//   'l' long     (the same conversions with l)
//   'f' double   (f F e E g G a A, no length or l)
//   's' string   (s, no length)
// Flags, a width and a precision written as digits are allowed; '*' widths,
// positional arguments, %n and any other conversion are refused. "%%" is a
// literal percent sign.
bool FormatMatches(const wchar_t* format, const char* expected);

// The format when it matches `expected`, else the fallback (which the caller
// writes in code and which must match).
const wchar_t* CheckedFormat(const wchar_t* format, const char* expected, const wchar_t* fallback);

// A text that takes one string, with the argument in it; a format that
// takes anything else (or none at all) gives the argument alone.
wxString FormatWithString(const wchar_t* format, const wxString& argument);
