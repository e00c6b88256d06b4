#include "tests/support/ScopedEnvironmentVariable.h"

#include <QtGlobal>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_oldValue(qgetenv(name))
{
    qputenv(m_name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_oldValue);
    else
        qunsetenv(m_name);
}
