#pragma once
#include <cstdint>

#include "SearchCondition.h"

class CSearchNode;

// The tests of the search page's listing; they use no state of the page.

// Whether a photo record (at least its 152-byte header) meets the
// attribute conditions: name is the photo's file name without folder and
// extension, type its image type. The first item not met decides.
bool MeetCondition(const uint8_t* record, const wchar_t* name, int type, const SEARCH_CONDITION& condition);

// Whether a photo's blank-separated tags meet the tag condition of the node
// and of every user-catalog ancestor it continues into.
bool MeetTag(const wchar_t* photoTags, const CSearchNode* node);

// A position in whole ten-thousandths of a degree, truncated toward zero, as
// the place conditions test it. A value outside the 32-bit range is held at
// its end; a non-number counts as no position (0).
int SearchPositionValue(double degrees);
