/*
 * Draws a push button whose multi-line text is left-aligned and elided line by line, with a down
 * arrow at the right while enabled; the size hints always reserve two text lines.
 */
#include "ui/CCardButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CCardButton::CCardButton(QWidget* parent) : QPushButton(parent) {
    // Keeps the button from becoming the dialog's default when it takes the focus.
    setAutoDefault(false);
}

QSize CCardButton::sizeHint() const {
    // Room for two lines of text whatever the current text is, so that the layout does not jump
    // when the slot changes.
    const QFontMetrics metrics = fontMetrics();
    // With an average character width of 6, line spacing of 14 and height of 13, this gives 180 by
    // 14*2 + 6 + 8 = 42.
    return QSize(metrics.averageCharWidth() * 30, metrics.lineSpacing() * 2 + metrics.height() / 2 + 8);
}

QSize CCardButton::minimumSizeHint() const {
    return QSize(fontMetrics().averageCharWidth() * 12, sizeHint().height());
}

QRect CCardButton::TextRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The right edge leaves room for the margin, the arrow and a 4 px gap, so the text never runs
    // under the arrow that paintEvent draws at width - margin - arrow.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) + 2;
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return rect().adjusted(margin, 2, -(margin + arrow + 4), -2);
}

void CCardButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the frame; text and icon are emptied so its centred label does not
    // overlap the text drawn below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) + 2;
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    QRect textRect = TextRect();
    // Shifts the text the way the style shifts a pressed button's label.
    if (isDown()) {
        textRect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QPalette::ColorRole role = QPalette::ButtonText;
    const QStringList lines = text().split(QLatin1Char('\n'));
    QStringList elided;
    for (const QString& line : lines) {
        // Each line is elided on its own, so a long description does not cut off the model line.
        elided.append(fontMetrics().elidedText(line, Qt::ElideRight, textRect.width()));
    }
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                         elided.join('\n'), role);

    // A disabled button shows no arrow, because it opens no menu.
    if (isEnabled()) {
        QStyleOption indicator;
        indicator.initFrom(this);
        indicator.rect = QRect(width() - margin - arrow, (height() - arrow) / 2, arrow, arrow);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, indicator);
    }
}
