#pragma once

#include <QImage>
#include <QWidget>

// One picture centred in its area and scaled to fit with its proportions:
// the picture area of the image preview window and of the thumbnail picker.
class ImagePicturePanel : public QWidget
{
    Q_OBJECT
public:
    enum class Backdrop {
        None,    // only the picture is drawn
        Hatched, // an olive diagonal cross-hatch, so transparent parts show
    };
    explicit ImagePicturePanel(QWidget *parent = nullptr, Backdrop backdrop = Backdrop::Hatched);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return FPicture; }
    // Where the picture lies at the panel's current size (empty without one).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Backdrop FBackdrop;
    QImage FPicture;
};
