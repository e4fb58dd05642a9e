/*
 * Checks that the settings folder is built from XDG_CONFIG_HOME when that is absolute, and
 * otherwise from HOME, by changing both variables for the length of a scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "UserFolders.h"

namespace {

// Sets or removes an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied, because the pointer from getenv may not survive the setenv or
        // unsetenv below.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(UserFoldersTest, SettingsFolderFollowsTheConfigurationHome)
{
    const struct {
        const char* config;
        const char* expected;
    } cases[] = {
        {"/srv/cfg", "/srv/cfg/Quorin Softwares/"},
        {"/srv/cfg/", "/srv/cfg/Quorin Softwares/"},
        {"relative/cfg", "/home/ann/.config/Quorin Softwares/"}, // the rules ignore relative values
        {nullptr, "/home/ann/.config/Quorin Softwares/"},
    };
    ScopedEnv home("HOME", "/home/ann");
    for (const auto& c : cases) {
        // Declared inside the loop, so each case is undone before the next begins.
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(GetUserSettingsFolder(), c.expected) << (c.config ? c.config : "(unset)");
    }
}
