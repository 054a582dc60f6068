/*
 * Emits aboutToShowPopup before the base class opens the drop-down, so listeners can refill it
 * first.
 */
#include "ui/CPortComboBox.h"

void CPortComboBox::showPopup() {
    emit aboutToShowPopup();
    QComboBox::showPopup();
}
