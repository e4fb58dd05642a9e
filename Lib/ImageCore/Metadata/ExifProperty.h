#pragma once
#include <libexif/exif-data.h>

// The photo keywords, separated by spaces, in a private ASCII tag of IFD 0.
// The EXIF library does not know it: it is kept by loading without dropping
// unknown tags and is written as an entry of our own.
constexpr unsigned kKeywordTag = 0xCF61;

// The IFD in which a tag belongs: the first of IFD 0, IFD 1, EXIF, GPS and
// interoperability for which the EXIF library records the tag as mandatory
// or optional for any data type (IFD 0 for the keyword tag); EXIF_IFD_COUNT
// for a tag recorded nowhere.
ExifIfd ExifTargetIfd(unsigned tag);

// Sets one value of a tag: an existing entry of the tag in any IFD (searched
// in the order above) is reused, else a new one is added to the tag's IFD.
// SHORT and SSHORT take one 16-bit value, LONG and SLONG one 32-bit value,
// RATIONAL and SRATIONAL one rational (two 32-bit numbers), ASCII a wide text
// (stored as UTF-8 with its terminating zero); the value is written in the
// data's byte order and the entry holds exactly that value. False for a tag
// the library does not place, another format or no data.
bool SetPropertyItem(ExifData* data, unsigned tag, ExifFormat format, const void* value);

// Removes the tag's entry from the tag's IFD; false when it was not there.
bool exif_remove_tag(ExifData* data, unsigned tag);
