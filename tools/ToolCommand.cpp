/*
 * Renders a command as one line for people to read; ToolRunner starts the tools from the argument
 * vectors, never from this text.
 */
#include "tools/ToolCommand.h"

#include <QRegularExpression>

QString DisplayArgument(const QString &argument)
{
    // An empty argument is quoted too, so it stays visible as "".
    if (!argument.isEmpty() &&
        !argument.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\|;&$<>()*?]"))))
        return argument;
    QString quoted = argument;
    // Example: say "hi" is shown as "say \"hi\"".
    quoted.replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

static QString joinDisplay(const QString &program, const QStringList &arguments)
{
    QStringList parts{DisplayArgument(program)};
    for (const QString &argument : arguments)
        parts << DisplayArgument(argument);
    return parts.join(u' ');
}

QString ToolCommand::displayText() const
{
    QString text = joinDisplay(program, arguments);
    if (hasPipe())
        text += QStringLiteral(" | ") + joinDisplay(pipeProgram, pipeArguments);
    return text;
}
