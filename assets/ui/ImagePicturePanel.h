#pragma once

#include <QImage>
#include <QWidget>

// The picture area of the preview window: an olive diagonal cross-hatch under
// the picture, so its transparent parts show; the picture is centred and
// scaled to fit.
class ImagePicturePanel : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePicturePanel(QWidget *parent = nullptr);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return FPicture; }
    // Where the picture lies at the panel's current size (empty without one).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
};
