// The focus marker follows the keyboard focus.
#include <gtest/gtest.h>

#include "PopupSprite.h"
#include "SkinnedWindowTest.h"

namespace {

class Focusable : public CMessageSprite {
public:
    bool AcceptFocus() override { return true; }
    bool ShowFocus() override { return marked; }
    wxRect GetFocusRectangle() override { return focusRect; }
    bool marked = true;
    // Starts empty, in which case the marker takes the sprite's own rectangle.
    wxRect focusRect;
};

class FocusablePopup : public CPopupSprite {
public:
    bool AcceptFocus() override { return true; }
};

class FocusMarkerTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(window.CreateOwnSprites());
        for (Focusable* s : {&a, &b}) {
            ASSERT_TRUE(s->Create(nullptr, &window, 1, wxRect(10, 20, 120, 80), 1));
            window.AddSprite(s);
        }
        // Both sprites were created at the same place, so b must move away before a marker
        // rectangle can tell which of them has the focus.
        b.MoveSprite(200, 20, 60, 60);
    }

    Focusable a, b;
};

} // namespace

TEST_F(FocusMarkerTest, MarkerCoversTheFocusFaintAfterAClickFullAfterTab)
{
    const CSFocusIndicate& marker = window.m_focusIndicate;
    window.Focus(&a, false);
    EXPECT_TRUE(marker.m_bVisible);
    EXPECT_EQ(marker.m_rect, wxRect(10, 20, 120, 80));
    EXPECT_EQ(marker.m_nAlpha, 32);
    EXPECT_EQ(marker.m_pOwner, &a);

    // The focus steps from a to b and the marker's alpha rises from 32 to 255.
    window.NextFocus(false);
    EXPECT_EQ(window.GetFocus(), &b);
    EXPECT_EQ(marker.m_rect, wxRect(200, 20, 60, 60));
    EXPECT_EQ(marker.m_nAlpha, 255);

    // A focus that names its own area gets the marker there.
    a.focusRect = wxRect(30, 40, 50, 50);
    // The area is taken as it stands: the marker lands at (30, 40), not shifted by a's own
    // position of (10, 20).
    window.Focus(&a, true);
    EXPECT_EQ(marker.m_rect, wxRect(30, 40, 50, 50));

    // A focus that shows no marker hides it; no focus hides it too.
    b.marked = false;
    window.Focus(&b, true);
    EXPECT_FALSE(marker.m_bVisible);
    // Hiding the marker does not clear its owner; that happens when the focus becomes null.
    EXPECT_EQ(marker.m_pOwner, &b);
    window.Focus(&a, false);
    EXPECT_TRUE(marker.m_bVisible);
    window.Focus(nullptr, false);
    EXPECT_FALSE(marker.m_bVisible);
    EXPECT_EQ(marker.m_pOwner, nullptr);
}

TEST_F(FocusMarkerTest, NoMarkerOverAPopup)
{
    FocusablePopup popup;
    ASSERT_TRUE(popup.Create(nullptr, &window, 1, wxRect(50, 50, 100, 100), 100));
    window.Popup(&popup);
    EXPECT_EQ(window.GetFocus(), &popup);
    EXPECT_TRUE(window.m_focusIndicate.m_bVisible);
    // The marker still counts as visible over a popup, but alpha 0 means nothing of it shows.
    EXPECT_EQ(window.m_focusIndicate.m_nAlpha, 0);
    window.RemovePopup(&popup);
    EXPECT_FALSE(window.m_focusIndicate.m_bVisible);
}
