#pragma once

// The editing tools' management: creates every tool at start-up and frees
// them at shut-down.
class IEditingTools {
public:
    virtual ~IEditingTools() = default;
    virtual bool Create() = 0;
    virtual void Free() = 0;
};
