/*
 * Fixes the shared bit editor at 32 points and template 136.
 */
#pragma once

#include "ui/CEditBits.h"

// The 32-point editor (dialog 136).
class CEditDO32 : public CEditBits {
    Q_OBJECT
public:
    static constexpr int TemplateId = 136;
    explicit CEditDO32(QWidget* parent) : CEditBits(parent, 32, TemplateId) {}
};
