#include <gtest/gtest.h>

#include <vector>

#include "PrintDialog.h"
#include "PrintManage.h"
#include "Printout.h"

namespace {

// Records what the printout asks of its dialog.
class RecordingPrintDialog : public CPrintDialog {
public:
    bool OnPrintPage(int page, wxDC*) override
    {
        printed.push_back(page);
        return true;
    }
    bool HasPage(int page) override
    {
        asked.push_back(page);
        return page <= 2;
    }
    std::vector<int> printed, asked;
};

TEST(PrintManageTest, UnitConversions)
{
    // One inch is 254 units of a tenth of a millimetre.
    EXPECT_EQ(CPrintManage::InchToDot(1.0), 254);
    EXPECT_EQ(CPrintManage::InchToDot(8.5), 2159);
    EXPECT_EQ(CPrintManage::InchToDot(0.0999), 25); // truncated
    // 2.54 in single precision: close to one inch, not exactly.
    EXPECT_NEAR(CPrintManage::GetInch(254), 1.0, 1e-6);
    EXPECT_NE(CPrintManage::GetInch(254), 1.0);
    EXPECT_DOUBLE_EQ(CPrintManage::GetInch(254), 2.54 / double(2.54f));
    EXPECT_EQ(CPrintManage::GetInch(0), 0.0);
}

// A4 paper (210 x 297 mm) on a printer context 4960 x 7016 pixels.
TEST(PrintManageTest, PaperGeometry)
{
    RecordingPrintDialog dialog;
    CPrintManage manage(&dialog);
    manage.SetPaperGeometry(wxSize(210, 297), wxSize(4960, 7016), wxRect(-50, -60, 5060, 7136));
    EXPECT_EQ(manage.GetPaperDotWidth(), 2100);
    EXPECT_EQ(manage.GetPaperDotHeight(), 2970);
    EXPECT_EQ(manage.GetPrintLogicalPixelX(), 599); // 4960 / 8.2677, truncated
    EXPECT_EQ(manage.GetPrintLogicalPixelY(), 600);
    EXPECT_EQ(manage.m_nPhyX, 5060);
    EXPECT_EQ(manage.m_nPhyY, 7136);
    double width = 0, height = 0;
    manage.GetPaperSize(width, height);
    EXPECT_NEAR(width, 210 / 25.4, 1e-5);
    EXPECT_NEAR(height, 297 / 25.4, 1e-5);
}

// The printout counts pages from one, the dialog draws them from zero.
TEST(PrintManageTest, PrintoutPageNumbers)
{
    RecordingPrintDialog dialog;
    CPrintout printout(&dialog);
    EXPECT_TRUE(printout.OnPrintPage(1));
    EXPECT_TRUE(printout.OnPrintPage(3));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(3));
    EXPECT_EQ(dialog.printed, (std::vector<int>{0, 2}));
    EXPECT_EQ(dialog.asked, (std::vector<int>{1, 3}));
}

} // namespace
