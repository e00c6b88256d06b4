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

// Far too long for its column on either screen, so the name has to be cut.
const QString longName =
    QStringLiteral("2024-08-17 Antalya Kaleiçi akşam yürüyüşü ve liman, telefonla çekilmiş "
                   "uzun kayıt, kesilmemiş hali.mp4");
const QString broken = QStringLiteral("x.mp4");
const QString reason = QStringLiteral("Dosya okunamadı: ffprobe bu dosyada bir video bulamadı (bozuk ya da "
                                      "video dosyası değil).");

// Two findings and an estimate fill both lists, and then sizes and positions are measured, so the
// form has to be shown and laid out first.
TEST(RunCheckForm, ReasonsStayInSightBesideALongName)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    // Makes sure the scale asked for is really in effect; otherwise the second run would only
    // repeat the first.
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), scale);
    TRunCheckForm form;
    form.Jobs = {RenderJob{QStringLiteral("/home/ayşe/Videolar/Tatil/") + longName, {}, "/çıktı/a.mp4"},
                 RenderJob{QStringLiteral("/home/ayşe/Videolar/") + broken, {}, "/çıktı/x.mp4"}};
    // Findings point to jobs by index: job 0 has an output in the way, job 1 can't be read.
    form.Findings.existing << ExistingOutput{0, QStringLiteral("/çıktı/") + longName, true};
    form.Findings.problems << EntryProblem{1, reason};
    // Called with the choice made in the form. For a rename, chopped(4) takes off ".mp4" before "
    // (2).mp4" is added.
    form.Estimate = [](ExistingChoice choice) {
        RunEstimate estimate;
        const QString name = choice == ExistingChoice::Rename ? longName.chopped(4) + " (2).mp4" : longName;
        // 3723 seconds are 3600 + 120 + 3, shown as 01:02:03. 1288490189 bytes divided by 1024
        // three times give 1.2 GB.
        estimate.jobs << JobEstimate{{}, QStringLiteral("/çıktı/") + name, 3723, {1288490189, true}};
        estimate.totalSeconds = 3723;
        estimate.totalBytes = 1288490189;
        estimate.approximate = true;
        // Exactly 1 GB, less than the 1.2 GB needed, so that the warning about space appears.
        estimate.freeBytes = 1073741824;
        return estimate;
    };
    form.PrepareForm();
    form.show();
    // Lets the layout settle, as the sizes read below come from it.
    QApplication::processEvents();
    EXPECT_TRUE(screen->availableGeometry().contains(form.frameGeometry()))
        << form.frameGeometry().width() << " x " << form.frameGeometry().height();

    QTreeWidget *list = form.lvFindings;
    const int room = list->viewport()->width();
    // The right edge of the second column stays within the view, so no reason has to be scrolled
    // to sideways.
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->header()->sectionSize(1), room);
    EXPECT_GE(list->columnWidth(1), room / 2) << "the reasons keep most of the room";
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        const QRect cell = list->visualItemRect(item);
        // Measures the height the reason needs when wrapped, 8 pixels narrower than the column.
        // The 100000 only keeps the height from limiting the result.
        const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, list->columnWidth(1) - 8, 100000),
                                                              Qt::TextWordWrap, item->text(1));
        EXPECT_GE(cell.height(), needed.height()) << item->text(1).toStdString();
        // Problems are listed before existing outputs, so row 0 belongs to job 1 and row 1 to job
        // 0.
        EXPECT_EQ(item->toolTip(0), form.Jobs.at(row == 0 ? 1 : 0).sourcePath);
    }
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    // The item keeps the whole name; it is shortened only when drawn.
    EXPECT_EQ(list->topLevelItem(1)->text(0), longName);
    EXPECT_LT(list->columnWidth(0), list->fontMetrics().horizontalAdvance(longName)) << "the name is cut";
    // The estimate: the output as the choice names it, cut in its middle;
    // its length and size in full beside it, the total and the room below.
    QTreeWidget *estimate = form.lvEstimate;
    ASSERT_EQ(estimate->topLevelItemCount(), 1);
    const QTreeWidgetItem *row = estimate->topLevelItem(0);
    EXPECT_EQ(row->text(0), longName.chopped(4) + " (2).mp4") << "\"Yeni Ad Ver\" is chosen at first";
    EXPECT_EQ(row->text(1), "01:02:03");
    EXPECT_EQ(row->text(2), "yaklaşık 1.2 GB");
    const QHeaderView *header = estimate->header();
    EXPECT_LE(header->sectionViewportPosition(2) + header->sectionSize(2), estimate->viewport()->width());
    // The size has to fit uncut, so the name column is the one that gives way.
    EXPECT_GE(header->sectionSize(2), estimate->fontMetrics().horizontalAdvance(row->text(2)));
    EXPECT_EQ(form.lblTotal->text(),
              "Toplam: 01:02:03, yaklaşık 1.2 GB — Boş alan: 1 GB\n"
              "Tahmini toplam boyut (yaklaşık 1.2 GB) çıktı klasöründeki boş alandan (1 GB) "
              "büyük.");
    // The click has the estimate made again for overwriting, where the output keeps its own name
    // without " (2)".
    form.rbOverwrite->click();
    EXPECT_EQ(estimate->topLevelItem(0)->text(0), longName) << "the names follow the choice";
    for (const QWidget *shown : std::initializer_list<const QWidget *>{estimate, form.lblTotal}) {
        // A widget's position is relative to its parent, so it is mapped to the form before the
        // two are compared.
        const QRect inForm(shown->mapTo(&form, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(form.rect().contains(inForm)) << shown->objectName().toStdString();
    }
    // The two ways of leaving something out have two words.
    EXPECT_EQ(form.rbSkip->text(), "Atla");
    EXPECT_EQ(form.btnGo->text(), "Sorunsuzları Başlat");
    // The text names the button in quotes, so the two have to change together.
    EXPECT_TRUE(form.lblProblems->text().contains("\"Sorunsuzları Başlat\""));
    for (const QWidget *control :
         std::initializer_list<const QWidget *>{form.btnGo, form.btnCancel, form.rbSkip}) {
        const QRect inForm(control->mapTo(&form, QPoint(0, 0)), control->size());
        EXPECT_TRUE(form.rect().contains(inForm)) << control->objectName().toStdString();
    }
}

} // namespace
