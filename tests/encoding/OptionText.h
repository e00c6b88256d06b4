#pragma once

#include <QString>
#include <QStringList>

// Arguments as one line to read: each after a blank, and in double quotes
// when it holds anything but letters, digits and _ . : + = , - (a path, a
// filter graph, a label such as [base1]). Only for reading: tools are always
// run with the arguments themselves.
QString OptionText(const QStringList &arguments);
