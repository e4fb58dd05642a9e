#include "SearchCondition.h"

#include <algorithm>
#include <iterator>

void TerminateCompItem(COMP_ITEM& item)
{
    item.text[std::size(item.text) - 1] = 0;
}

void SEARCH_CONDITION::FromStored(const uint8_t* bytes, size_t count)
{
    *this = SEARCH_CONDITION();
    std::memcpy(static_cast<void*>(this), bytes, std::min(count, kStoredSize));
    Terminate();
}

void SEARCH_CONDITION::Terminate()
{
    for (COMP_ITEM& one : item)
        TerminateCompItem(one);
    tags[std::size(tags) - 1] = 0;
}
