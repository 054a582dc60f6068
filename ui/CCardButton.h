#pragma once

#include <QPushButton>

// The button that names the card of the current slot and opens the card choice menu. Its text
// (model and description on two lines) is drawn left-aligned, with a drop-down arrow at the right
// end that tells the button opens a menu.
class CCardButton : public QPushButton {
    Q_OBJECT
public:
    explicit CCardButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the text is drawn: inside the button's margins, left of the arrow.
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
