#pragma once

#include "ui/CEditBits.h"

// The slot-set editor (dialog 133): one box per I/O slot 0..31 in rows of ten. A box is usable
// when its slot is in the selectable mask or already in the set; boxes outside both stay
// disabled but keep their tick.
class CEditScanMap : public CEditBits {
    Q_OBJECT
public:
    static constexpr int TemplateId = 133;

    explicit CEditScanMap(QWidget* parent);

    std::uint32_t GetMask() const { return m_mask; }
    void SetMask(std::uint32_t mask) { m_mask = mask; }

protected:
    int LoadBoxes() override;
    QString BoxName(int bit) const override;

private:
    std::uint32_t m_mask = 0;
};
