/*
 * Fixes the shared bit editor at 16 points and template 135.
 */
#pragma once

#include "ui/CEditBits.h"

// The 16-point editor (dialog 135).
class CEditDO16 : public CEditBits {
    Q_OBJECT
public:
    static constexpr int TemplateId = 135;
    explicit CEditDO16(QWidget* parent) : CEditBits(parent, 16, TemplateId) {}
};
