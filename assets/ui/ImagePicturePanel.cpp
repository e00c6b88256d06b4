/*
 * Keeps one image and draws it scaled to the panel's current size. SetPicture stores it and
 * schedules a repaint; paintEvent takes its target from PictureRect, so a caller asking where the
 * picture lies gets the rectangle that is painted.
 */
#include "assets/ui/ImagePicturePanel.h"

#include "assets/ImageFit.h"

#include <QPainter>

namespace {
const QColor olive(128, 128, 0);
}

ImagePicturePanel::ImagePicturePanel(QWidget *parent, Backdrop backdrop)
    : QWidget(parent), FBackdrop(backdrop)
{
}

void ImagePicturePanel::SetPicture(const QImage &picture)
{
    FPicture = picture;
    update();
}

QRect ImagePicturePanel::PictureRect() const
{
    // FitPictureRect divides by the height and the ratio, so empty images stop here.
    if (FPicture.isNull() || FPicture.width() <= 0 || FPicture.height() <= 0)
        return {};
    return FitPictureRect(width(), height(), FPicture.width(), FPicture.height());
}

void ImagePicturePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FBackdrop == Backdrop::Hatched) {
        painter.fillRect(rect(), palette().window());
        painter.fillRect(rect(), QBrush(olive, Qt::DiagCrossPattern));
    }
    if (const QRect target = PictureRect(); !target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, FPicture);
    }
}
