// The checks before a run on a small screen (1024x600) and, as a second run
// of this program, on 1920x1080 at scale 2: every reason stays in sight, a
// long name is cut in its middle with the whole path in its tooltip.
#include "render/TRunCheckForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString longName =
    QStringLiteral("2024-08-17 Antalya Kaleiçi akşam yürüyüşü ve liman, telefonla çekilmiş "
                   "uzun kayıt, kesilmemiş hali.mp4");
const QString broken = QStringLiteral("x.mp4");
const QString reason = QStringLiteral("Dosya okunamadı: ffprobe bu dosyada bir video bulamadı (bozuk ya da "
                                      "video dosyası değil).");

TEST(RunCheckForm, ReasonsStayInSightBesideALongName)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), scale);
    TRunCheckForm form;
    form.Jobs = {RenderJob{QStringLiteral("/home/ayşe/Videolar/Tatil/") + longName, {}, "/çıktı/a.mp4"},
                 RenderJob{QStringLiteral("/home/ayşe/Videolar/") + broken, {}, "/çıktı/x.mp4"}};
    form.Findings.existing << ExistingOutput{0, QStringLiteral("/çıktı/") + longName, true};
    form.Findings.problems << EntryProblem{1, reason};
    form.PrepareForm();
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen->availableGeometry().contains(form.frameGeometry()))
        << form.frameGeometry().width() << " x " << form.frameGeometry().height();

    QTreeWidget *list = form.lvFindings;
    const int room = list->viewport()->width();
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->header()->sectionSize(1), room);
    EXPECT_GE(list->columnWidth(1), room / 2) << "the reasons keep most of the room";
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        const QRect cell = list->visualItemRect(item);
        const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, list->columnWidth(1) - 8, 100000),
                                                              Qt::TextWordWrap, item->text(1));
        EXPECT_GE(cell.height(), needed.height()) << item->text(1).toStdString();
        EXPECT_EQ(item->toolTip(0), form.Jobs.at(row == 0 ? 1 : 0).sourcePath);
    }
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list->topLevelItem(1)->text(0), longName);
    EXPECT_LT(list->columnWidth(0), list->fontMetrics().horizontalAdvance(longName)) << "the name is cut";
    // The two ways of leaving something out have two words.
    EXPECT_EQ(form.rbSkip->text(), "Atla");
    EXPECT_EQ(form.btnGo->text(), "Sorunsuzları Başlat");
    EXPECT_TRUE(form.lblProblems->text().contains("\"Sorunsuzları Başlat\""));
    for (const QWidget *control :
         std::initializer_list<const QWidget *>{form.btnGo, form.btnCancel, form.rbSkip}) {
        const QRect inForm(control->mapTo(&form, QPoint(0, 0)), control->size());
        EXPECT_TRUE(form.rect().contains(inForm)) << control->objectName().toStdString();
    }
}

} // namespace
