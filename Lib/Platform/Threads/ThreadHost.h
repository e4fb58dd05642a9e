#pragma once

class wxThread;

// Whoever stops the program's long-lived threads when it closes (the render
// window): a thread registers once it runs and unregisters when it leaves.
class IThreadHost {
public:
    // Any thread.
    virtual void RegisterThread(wxThread* t) = 0;
    virtual void UnRegisterThread(wxThread* t) = 0;

protected:
    ~IThreadHost() = default;
};
