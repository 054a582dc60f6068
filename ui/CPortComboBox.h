#pragma once

#include <QComboBox>

// The port box: tells when its drop-down is about to open, so that the list of ports can be built
// again from the ports present now (an adapter plugged in after the window opened).
class CPortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CPortComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override;

signals:
    void aboutToShowPopup();
};
