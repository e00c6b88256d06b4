#include "base/TurkishQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Words of Qt's dialogs that its Turkish texts of this Qt version lack (the
// file dialog's type column calls every folder "Folder").
class QtTextGaps : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        for (const Gap &gap : gaps) {
            if (qstrcmp(context, gap.context) == 0 && qstrcmp(sourceText, gap.english) == 0)
                return QString::fromUtf8(gap.turkish);
        }
        return {};
    }

private:
    struct Gap
    {
        const char *context;
        const char *english;
        const char *turkish;
    };
    static constexpr Gap gaps[] = {
        {"QAbstractFileIconProvider", "Folder", "Klasör"},
        {"QAbstractFileIconProvider", "Drive", "Sürücü"},
        {"QAbstractFileIconProvider", "File", "Dosya"},
        {"QAbstractFileIconProvider", "%1 File", "%1 Dosyası"},
    };
};

} // namespace

bool InstallTurkishQtTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Asked first (the last installed is), it answers only for the gaps.
    return QCoreApplication::installTranslator(translator) &&
           QCoreApplication::installTranslator(new QtTextGaps(QCoreApplication::instance()));
}
