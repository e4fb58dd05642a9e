#pragma once
#include "MessageSprite.h"

// One page of a tab frame (or a pane of a stacked frame): a message sprite
// with a name, shown as its title. The frame creates the page, switches it in
// and out, and tells it when to give up and take back its memory, so that
// only the current page keeps its document in memory.
class CSTabPage : public CMessageSprite {
public:
    static constexpr int kNameCapacity = 32;
    static constexpr int kTitleFontSize = 14;
    static constexpr int kTitleMaxWidth = 168;
    // Between the icon and the text of a title.
    static constexpr int kIconGap = 5;

    // "icon:[file]text" names an icon (skin folder, else basic folder)
    // shown before the text.
    explicit CSTabPage(const wchar_t* name);

    // The sprite, then its title; false when either fails.
    virtual bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z);
    // The page has just become current; the base clears the main window's
    // menu bar, pages build their own.
    virtual void AfterChangeToCurPage();
    // The page stops being current.
    virtual void SaveMemory();
    // The page is about to become current; false vetoes the switch.
    virtual bool RecoverMemory();
    void Free(bool all) override;

    // Only the name: the title is made when the page is created.
    void SetName(const wchar_t* name);
    const wchar_t* GetName() const { return m_szName; }
    // Icon and text of the name side by side; the text in the main text
    // colour, its coverage as alpha. False for a bad icon form, an icon that
    // does not load, a text that does not render, or an empty name.
    bool CreateTitleBmp();

    // Read by the frame's drawing under this page's parent's mutex.
    CQuorinImage8 m_titleBmp;
    wchar_t m_szName[kNameCapacity] = {};
};
