#pragma once

#include <QByteArray>
#include <optional>

// Sets an environment variable (or, with nullopt, removes it) for the life of
// the object and then puts back what was there before - the old value, or no variable at all - so that a
// test never hands a changed environment to the tests after it.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const std::optional<QByteArray> &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_oldValue;
};
