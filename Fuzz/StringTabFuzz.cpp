// Fuzzes the readers of string tables, language files and skin settings:
// text decoding, the pair lines, sorting and lookups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "QuorinSkin.h"
#include "StringTab.h"
#include "TextDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CStringTab tab;
    tab.LoadResData(bytes);
    tab.Sort();
    for (const auto& item : tab.GetItems()) {
        if (!tab.HaveString(item->key.c_str()) || !tab.Str(item->key))
            __builtin_trap();
    }
    CQuorinSkin skin;
    skin.ParseConfigText(DecodeText(bytes));
    return 0;
}
