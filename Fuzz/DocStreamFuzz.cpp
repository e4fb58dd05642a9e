// Fuzzes the reader of the document stream (project, history and recovery
// files). The first byte picks whether saved selections are read; whatever
// reads must write again and read back the same document (a failure there
// is a finding, so it aborts).
#include "DocumentFuzz.h"
#include "OVDoc.h"
#include "RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool withSelections = data[0] & 1;
    wxFFile in;
    if (!OpenMemoryFile(in, data + 1, size - 1))
        return 0;
    COVDoc doc;
    if (!doc.Serialize(&in, true, withSelections))
        return 0;
    MemoryOutFile out;
    if (!doc.Serialize(out.File(), false, withSelections))
        std::abort();
    const std::string bytes = out.Take();
    wxFFile again;
    COVDoc back;
    if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !back.Serialize(&again, true, withSelections) || !SameDocument(doc, back, withSelections))
        std::abort();
    return 0;
}
