/*
 * Builds a hidden 40×20 widget made of two auto-repeating arrow buttons that emit Step(-1) and
 * Step(+1). Neither the widget nor its halves take the keyboard focus. PressHalf lets keyboard
 * code show one half as pressed and step once when it is pressed.
 */
#include "ui/CSpinControl.h"

#include "foundation/CResourceDatabase.h"

#include <QHBoxLayout>
#include <QToolButton>

CSpinControl::CSpinControl(QWidget* parent)
    : QWidget(parent), m_left(new QToolButton(this)), m_right(new QToolButton(this)) {
    setProperty(CResourceDatabase::ControlIdProperty, ControlId);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* half : {m_left, m_right}) {
        half->setFocusPolicy(Qt::NoFocus);
        half->setAutoRepeat(true);
        half->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(half);
    }
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setArrowType(Qt::RightArrow);
    connect(m_left, &QToolButton::clicked, this, [this] { emit Step(-1); });
    connect(m_right, &QToolButton::clicked, this, [this] { emit Step(1); });
    // The widget stays hidden until its owner places and shows it.
    setGeometry(100, 100, 40, 20);
    hide();
}

void CSpinControl::PressHalf(int delta, bool down) {
    QToolButton* half = delta < 0 ? m_left : m_right;
    half->setDown(down);
    if (down) {
        emit Step(delta < 0 ? -1 : 1);
    }
}
