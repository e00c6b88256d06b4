#pragma once

class QString;

// Tells whether a tool file is the build the program expects before a run
// uses it; a mismatch has been reported to the user when it answers false.
class ToolFileCheck
{
public:
    virtual bool CheckFile(const QString &toolName) = 0;

protected:
    ~ToolFileCheck() = default;
};
