/*
 * Remembers whether the variable was set as well as its value, so that a set but empty variable
 * comes back as empty, not removed.
 */
#include "tests/support/ScopedEnvironmentVariable.h"

#include <QtGlobal>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const std::optional<QByteArray> &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_oldValue(qgetenv(name))
{
    if (value)
        qputenv(m_name, *value);
    else
        qunsetenv(m_name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_oldValue);
    else
        qunsetenv(m_name);
}
