#pragma once
#include <gtest/gtest.h>

#include <memory>

#include <wx/init.h>

// wxWidgets' base services (threads) for the whole test program; nothing
// here needs a display.
class WxBaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_init.reset(new wxInitializer); }
    void TearDown() override { m_init.reset(); }

private:
    std::unique_ptr<wxInitializer> m_init;
};
