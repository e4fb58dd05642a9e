/*
 * Converts the user's catalog tree to and from its stored bytes, and loads and saves them as a
 * file. Both directions recurse depth first: a record is followed directly by its children, and
 * top-level records simply run to the end of the data without a count. CReader keeps one position
 * and one damage flag for the whole parse, so a bad record at any depth ends the reading at all
 * levels.
 */
#include "UserCatalogFile.h"

#include <algorithm>

#include "AtomicFile.h"
#include "ByteOrder.h"
#include "QuorinMemory.h"
#include "WholeFile.h"

namespace UserCatalogFile {
namespace {

class CReader {
public:
    CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Reads one record and its descendants into `node`. False when the
    // record itself is bad; when a descendant is bad, the node keeps the
    // children read before it and the reading stops (m_bDamaged).
    bool ReadNode(USER_CATALOG& node, int depth)
    {
        // m_at never passes m_size, so the unsigned subtraction cannot wrap; the next check relies
        // on the two bytes ensured here.
        if (depth > kMaxDepth || m_size - m_at < 2)
            return Stop();
        const size_t length = GetLE16(m_data + m_at);
        if (length < kMinRecordSize || length > kMaxRecordSize || m_size - m_at - 2 < length)
            return Stop();
        const uint8_t* rec = m_data + m_at + 2;
        // Moving by the stored length rather than kRecordSize lets records with another condition
        // size be stepped over correctly; the first child starts right here.
        m_at += 2 + length;

        node.name.clear();
        for (size_t i = 0; i < kNameChars - 1; ++i) {
            const uint32_t c = GetLE32(rec + 4 * i);
            if (c == 0)
                break;
            // The name is shown and converted: no code point outside Unicode.
            const bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
            node.name.push_back(valid ? wchar_t(c) : L'\uFFFD');
        }
        // What lies between the name and the child count is the condition: 7855 - 128 - 2 = 7725
        // bytes in a record of the written size.
        node.condition.FromStored(rec + kNameBytes, length - kNameBytes - 2);
        const unsigned childCount = GetLE16(rec + length - 2);
        node.children.clear();
        // The flag is tested as well as the result, because a child damaged further down still
        // returns true and is kept, yet no sibling may be read after it.
        for (unsigned i = 0; i < childCount && !m_bDamaged; ++i) {
            USER_CATALOG child;
            if (!ReadNode(child, depth + 1))
                break;
            node.children.push_back(std::move(child));
        }
        return true;
    }

    bool AtEnd() const { return m_at == m_size; }
    bool Damaged() const { return m_bDamaged; }

private:
    bool Stop()
    {
        m_bDamaged = true;
        return false;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_bDamaged = false;
};

bool WriteNode(const USER_CATALOG& node, int depth, std::vector<uint8_t>& out)
{
    if (depth > kMaxDepth || node.children.size() > 0xFFFF)
        return false;
    const size_t at = out.size();
    out.resize(at + 2 + kRecordSize);
    uint8_t* rec = out.data() + at;
    // rec points into out and becomes invalid once a child makes out grow, so the whole record,
    // child count included, is written before the recursion.
    PutLE16(rec, kRecordSize);
    wchar_t name[kNameChars] = {};
    sscpy(name, int(kNameChars), node.name.c_str());
    for (size_t i = 0; i < kNameChars; ++i)
        PutLE32(rec + 2 + 4 * i, uint32_t(name[i]));
    node.condition.ToStored(rec + 2 + kNameBytes);
    PutLE16(rec + 2 + kRecordSize - 2, uint16_t(node.children.size()));
    for (const USER_CATALOG& child : node.children)
        if (!WriteNode(child, depth + 1, out))
            return false;
    return true;
}

} // namespace

LoadResult Parse(const uint8_t* data, size_t size, std::vector<USER_CATALOG>& out)
{
    out.clear();
    CReader reader(data, size);
    while (!reader.AtEnd() && !reader.Damaged()) {
        // A node with damage beneath it is still added; the loop condition then ends the reading.
        // Empty data gives Ok with no catalogs.
        USER_CATALOG node;
        if (!reader.ReadNode(node, 1))
            break;
        out.push_back(std::move(node));
    }
    return reader.Damaged() ? LoadResult::Damaged : LoadResult::Ok;
}

LoadResult Load(const wxString& path, std::vector<USER_CATALOG>& out)
{
    out.clear();
    std::string bytes;
    switch (ReadWholeFile(path.fn_str(), kMaxFileBytes, bytes)) {
    case WholeFileResult::Ok:
        return Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    case WholeFileResult::Open:
        return LoadResult::Missing;
    // This includes a file above the size limit; out is then empty, unlike after a partial Parse.
    default:
        return LoadResult::Damaged;
    }
}

bool Serialize(const std::vector<USER_CATALOG>& catalogs, std::vector<uint8_t>& out)
{
    out.clear();
    for (const USER_CATALOG& node : catalogs)
        if (!WriteNode(node, 1, out))
            return false;
    return true;
}

bool Save(const wxString& path, const std::vector<USER_CATALOG>& catalogs, std::string* error)
{
    std::vector<uint8_t> bytes;
    // Everything is serialized in memory first, so a tree that cannot be stored fails before the
    // file is touched.
    if (!Serialize(catalogs, bytes)) {
        if (error)
            *error = "the catalogs nest too deeply or one holds too many catalogs";
        return false;
    }
    return AtomicWriteFile(path.fn_str(), bytes.data(), bytes.size(), error);
}

} // namespace UserCatalogFile
