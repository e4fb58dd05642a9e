#pragma once
// The built program run as a user would start it, in folders of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/dir.h>

#include "AppWindowSupport.h"
#include "CrashRecord.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "WholeFile.h"

extern char** environ;

// Whether the log holds every line.
inline bool HoldsAll(const std::string& log, const std::vector<const char*>& lines)
{
    for (const char* line : lines)
        if (log.find(line) == std::string::npos)
            return false;
    return true;
}

// The built program, copied with a resource pack that turns the log on,
// run in folders of its own.
class BuiltProgram {
public:
    BuiltProgram()
    {
        const auto app = m_folder.Dir() / "app";
        std::filesystem::create_directories(app);
        std::filesystem::copy_file(DORVEX_PROGRAM, app / "Dorvex");
        if (!CopyResourcesWithLog(app / "Resources", "dorvex.log"))
            throw std::runtime_error("cannot copy the resource pack");
        for (const char* sub : {"home", "data", "tmp", "config"})
            std::filesystem::create_directories(m_folder.Dir() / sub);
    }
    ~BuiltProgram() { Stop(); }

    bool Start() { return Run((m_folder.Dir() / "app" / "Dorvex").string(), {}); }
    // Another program in the same folders and environment, its errors
    // appended to the same file.
    bool Run(const std::string& exe, const std::vector<std::string>& args)
    {
        std::vector<std::string> env;
        const std::map<std::string, std::string> own = {{"HOME", "home"},
                                                        {"XDG_DATA_HOME", "data"},
                                                        {"XDG_CONFIG_HOME", "config"},
                                                        {"TMPDIR", "tmp"}};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!own.count(entry.substr(0, entry.find('='))))
                env.push_back(entry);
        }
        for (const auto& [name, sub] : own)
            env.push_back(name + "=" + (m_folder.Dir() / sub).string());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_folder.Dir() / "stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        const bool started = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started)
            m_pid = -1;
        return started;
    }
    // Asks the program to end and waits; its exit status, 128 + the signal
    // that ended it, or -1 when it had to be killed.
    int Stop()
    {
        if (m_pid <= 0)
            return -1;
        kill(m_pid, SIGTERM);
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        if (!ended)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Read(const char* relative) const
    {
        std::string bytes;
        ReadWholeFile((m_folder.Dir() / relative).c_str(), 1 << 20, bytes);
        return bytes;
    }
    bool LogHas(const std::vector<const char*>& lines) const
    {
        return HoldsAll(Read("data/Dorvex/Logs/dorvex.log"), lines);
    }
    // Files left in the program's private temporary folder.
    size_t TempFilesLeft() const
    {
        wxArrayString files;
        const wxString folder = wxString::Format("%s/tmp/dorvex-%lu", m_folder.Path(), (unsigned long)getuid());
        if (wxDir::Exists(folder))
            wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
        // The crash record's lock file stays by design: removing a lock
        // that another instance may be opening would let two own the record.
        return size_t(std::count_if(files.begin(), files.end(), [](const wxString& f) {
            return !f.EndsWith(wxString("/") + CCrashRecord::kLockName);
        }));
    }

    TempFolder m_folder;
    pid_t m_pid = -1;
};

// What this build's program logs at start: the photo library and the
// editing tools are not part of it yet.
inline const std::vector<const char*> kProgramMilestones = {"Main Window inited, childs created.", "Image Core Init OK",
                                                            "Menu Init OK"};
