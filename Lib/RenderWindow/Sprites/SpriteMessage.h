#pragma once
#include <cstdint>

#include <wx/sharedptr.h>

class CMessageSprite;

// One sprite message on its way to the GUI thread. Messages are only ever
// posted, never sent, and always travel inside a shared pointer.
struct SPRITE_MES {
    CMessageSprite* sender = nullptr;
    CMessageSprite* receiver = nullptr;
    uint32_t code = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
    // The receiver's registration in g_MemID when the message was posted. A
    // message is delivered only while that very registration is alive, so a
    // new sprite that happens to reuse a freed receiver's address never gets
    // the old one's mail.
    uint32_t receiverMemID = 0;
};

using SpriteMesPtr = wxSharedPtr<SPRITE_MES>;
