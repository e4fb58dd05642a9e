#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// Points $XDG_DATA_HOME (the home trash can, the program's data folder) at
// a test folder for the life of the object.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::filesystem::path& dir)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~ScopedDataHome()
    {
        if (m_had)
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};
