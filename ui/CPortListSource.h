#pragma once

#include <QString>

// Where the main dialog's port box gets its ports and the port chosen last time. Row n of the box
// is row n of the source.
class CPortListSource {
public:
    virtual ~CPortListSource() = default;
    virtual int GetPortCount() const = 0;
    // Texts of a row; empty for a row outside the list.
    virtual QString GetPortDisplayName(int row) const = 0;
    virtual QString GetPortPath(int row) const = 0;
    // Display name of the port stored in the profile ("ComSettings", "COMPortDisplayName").
    virtual QString LoadSavedDisplayName() const = 0;
    // Path of the port stored in the profile ("ComSettings", "COMPortName"); a USB adapter is
    // stored by its stable path, which outlives a new display name after replugging.
    virtual QString LoadSavedPath() const { return {}; }
    // Builds the list again from the ports present now.
    virtual void Refresh() {}
};
