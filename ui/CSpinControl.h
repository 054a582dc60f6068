#pragma once

#include <QWidget>

class QToolButton;

// A horizontal up-down control: a left half that steps down and a right half that steps up.
// It never takes the keyboard focus, so clicking it leaves the focus in the grid. Holding a half
// repeats the step.
class CSpinControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int ControlId = 100;

    explicit CSpinControl(QWidget* parent);

    // Presses (down) or releases one half from the keyboard: delta -1 the left half, +1 the right
    // half. Pressing steps once.
    void PressHalf(int delta, bool down);

    QToolButton* LeftHalf() const { return m_left; }
    QToolButton* RightHalf() const { return m_right; }

signals:
    // One step: -1 from the left half, +1 from the right half.
    void Step(int delta);

private:
    QToolButton* m_left;
    QToolButton* m_right;
};
