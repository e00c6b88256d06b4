// kalvesta-sign: signs a built executable in place with an Ed25519 private
// key (PEM), so the updater accepts it as a build by the same signer.
#include "tools/Text.h"
#include "updater/CodeSignature.h"

#include <QCoreApplication>
#include <QTextStream>

namespace Caption {
const QString kUsage = QStringLiteral("Kullanım: kalvesta-sign <özel-anahtar.pem> <program>");
const QString kSigned = QStringLiteral("İmzalandı: %1");
} // namespace Caption

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << Caption::kUsage << Qt::endl;
        return 2;
    }
    try {
        SignExecutableFile(arguments[1], arguments[0]);
    } catch (const KalvestaError &error) {
        err << error.text << Qt::endl;
        return 1;
    }
    out << Caption::kSigned.arg(arguments[1]) << Qt::endl;
    return 0;
}
