/*
 * Fixes the shared bit editor at 8 points and template 137.
 */
#pragma once

#include "ui/CEditBits.h"

// The 8-point editor (dialog 137).
class CEditDO8 : public CEditBits {
    Q_OBJECT
public:
    static constexpr int TemplateId = 137;
    explicit CEditDO8(QWidget* parent) : CEditBits(parent, 8, TemplateId) {}
};
