#pragma once

// Reads a typed number or fraction ("0.5", "-2", "1/250"): the text up to
// the first slash is the numerator, the text after it (to a second slash or
// the end) the denominator, 1 without a slash; each is read as a decimal
// number as far as it goes. False for an empty text, one starting with a
// character above '9' (a letter), a denominator within 1e-8 of zero, and a
// result that is not a finite number; out is then left alone.
bool CheckRational(const wchar_t* text, double* out);
