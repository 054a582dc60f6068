#pragma once

#include "foundation/CResourceManager.h"

#include <QString>

// The model string of a card and its display names from the language file.
class CCardName : public CResourceManager {
public:
    CCardName() = default;
    explicit CCardName(const QString& model) : m_model(model) {}

    const QString& GetModel() const { return m_model; }
    void SetModel(const QString& model) { m_model = model; }
    // Text "lname" of the model's section, e.g. "VX-A134 - 4-channel CT input".
    QString GetLongName() const;
    // Text "sname" of the model's section.
    QString GetShortName() const;

private:
    QString m_model;
};
