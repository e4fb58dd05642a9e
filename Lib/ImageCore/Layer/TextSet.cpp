/*
 * Moves a TEXT_SET to and from its stored record field by field, the writer and the reader
 * visiting the fields in the same order and widths, because nothing in the record marks where a
 * field begins.
 */
#include "TextSet.h"

#include "RecordFile.h"

void WriteTextSet(CRecordFile& out, const TEXT_SET& set)
{
    for (wchar_t c : set.szFaceName)
        out.PutU32(uint32_t(c));
    out.PutU32(uint32_t(set.nSize));
    out.PutU8(set.bBold);
    out.PutU8(set.bItalic);
    out.PutU8(set.bUnderline);
    out.PutU8(set.nAlign);
    out.PutU16(set.color.b);
    out.PutU16(set.color.g);
    out.PutU16(set.color.r);
    out.PutU16(set.color.a);
    out.PutU32(uint32_t(set.nLineSpace));
    out.PutU8(set.bAntialias);
    out.PutBytes(set.reserved, sizeof set.reserved);
}

bool ReadTextSet(CRecordFile& in, TEXT_SET& set)
{
    for (wchar_t& c : set.szFaceName)
        c = wchar_t(in.U32());
    // A record may hold 64 non-zero characters; the last is overwritten, so at most 63 of the name
    // survive.
    set.szFaceName[TEXT_SET::kFaceLength - 1] = 0;
    set.nSize = int32_t(in.U32());
    set.bBold = in.U8();
    set.bItalic = in.U8();
    set.bUnderline = in.U8();
    set.nAlign = in.U8();
    set.color.b = in.U16();
    set.color.g = in.U16();
    set.color.r = in.U16();
    set.color.a = in.U16();
    set.nLineSpace = int32_t(in.U32());
    set.bAntialias = in.U8();
    in.Bytes(set.reserved, sizeof set.reserved);
    // The fields are already overwritten when this gives false.
    return in.Ok();
}
