/*
 * Fixes the shared bit editor at 4 points and template 134.
 */
#pragma once

#include "ui/CEditBits.h"

// The 4-point editor (dialog 134).
class CEditDO4 : public CEditBits {
    Q_OBJECT
public:
    static constexpr int TemplateId = 134;
    explicit CEditDO4(QWidget* parent) : CEditBits(parent, 4, TemplateId) {}
};
