/*
 * Builds the bit-field editor: all boxes are created up front, placed by the default grid or by a
 * derived layout, loaded from the value on focus-in, and folded back into the value on OK. A 100
 * ms timer hides the editor silently once the focus leaves it, while Escape, Enter and OK hide it
 * and notify observers. Arrow keys and Tab move the focus only among the editor's enabled boxes
 * and OK.
 */
#include "ui/CEditBits.h"

#include "foundation/CResourceDatabase.h"
#include "foundation/CResourceManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int PointsPerRow = 8;
}

CEditBits::CEditBits(QWidget* parent, int points, int templateId)
    : CEditBits(parent, points, templateId, true) {
    // Numbered captions above the boxes, eight boxes to a row; OK to the right of the rows.
    for (int bit = 0; bit < points; ++bit) {
        // Each group of eight takes two grid rows, captions above boxes: bit 9 has its caption in
        // row 2 and its box in row 3, column 1.
        const int row = 2 * (bit / PointsPerRow);
        const int column = bit % PointsPerRow;
        AddCaption(QString::number(bit + 1), row, column, Qt::AlignHCenter | Qt::AlignBottom);
        AddBox(bit, row + 1, column);
    }
    // OK sits in the last box row, one column past the last box of a full row: 10 points give rows
    // = 4, so OK goes to row 3, column 8; 3 points put it at row 1, column 3.
    const int rows = 2 * ((points + PointsPerRow - 1) / PointsPerRow);
    AddOkButton(rows - 1, std::min(points, PointsPerRow), 1, 1);
    adjustSize();
}

// The unnamed flag only selects this overload, which places nothing in the grid.
CEditBits::CEditBits(QWidget* parent, int points, int templateId, bool)
    : QFrame(parent), m_points(points), m_templateId(templateId), m_layout(new QGridLayout(this)),
      m_watch(new QTimer(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    m_layout->setContentsMargins(4, 2, 4, 4);
    m_layout->setHorizontalSpacing(2);
    m_layout->setVerticalSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    // Every box exists before any layout runs, so Box(bit) is valid in a derived editor's layout
    // code.
    m_boxes.resize(static_cast<size_t>(points), nullptr);
    for (int bit = 0; bit < points; ++bit) {
        auto* box = new QCheckBox(this);
        box->setProperty(CResourceDatabase::ControlIdProperty, BoxControlId(bit));
        box->setFocusPolicy(Qt::StrongFocus);
        // Routes the boxes' key presses through eventFilter for arrow-key movement.
        box->installEventFilter(this);
        m_boxes[static_cast<size_t>(bit)] = box;
    }
    m_watch->setInterval(WatchInterval);
    connect(m_watch, &QTimer::timeout, this, &CEditBits::OnWatch);
    hide();
}

void CEditBits::AddBox(int bit, int row, int column) {
    m_layout->addWidget(Box(bit), row, column, Qt::AlignCenter);
    // Tracks the widest row for the Up and Down step; because it starts at 8, only layouts wider
    // than eight columns raise it.
    m_columns = std::max(m_columns, column + 1);
}

void CEditBits::AddCaption(const QString& text, int row, int column, Qt::Alignment alignment) {
    auto* caption = new QLabel(text, this);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    m_layout->addWidget(caption, row, column, alignment);
}

void CEditBits::AddOkButton(int row, int column, int rowSpan, int columnSpan) {
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setProperty(CResourceDatabase::ControlIdProperty, 1);
    m_ok->setAutoDefault(false);
    m_ok->setFocusPolicy(Qt::StrongFocus);
    m_layout->addWidget(m_ok, row, column, rowSpan, columnSpan, Qt::AlignRight | Qt::AlignBottom);
    m_layout->setColumnMinimumWidth(column, 4);
    connect(m_ok, &QPushButton::clicked, this, &CEditBits::OnOk);
}

bool CEditBits::IsWatching() const {
    return m_watch->isActive();
}

int CEditBits::LoadBoxes() {
    for (int bit = 0; bit < m_points; ++bit) {
        Box(bit)->setEnabled(true);
        Box(bit)->setChecked(((m_value >> bit) & 1u) != 0);
    }
    // Zero gives the focus to the first box.
    return 0;
}

QString CEditBits::BoxName(int bit) const {
    // Box names are numbered from 1, matching the captions.
    return CResourceManager::FormatMessageText(QStringLiteral("acc.bit"), {static_cast<long long>(bit + 1)});
}

void CEditBits::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // The texts follow the language in force when the editor opens.
    CResourceManager::GetResourceDatabase().ApplyDialogTexts(m_templateId, this);
    for (int bit = 0; bit < m_points; ++bit) {
        Box(bit)->setAccessibleName(BoxName(bit));
    }
    const int first = LoadBoxes();
    // Cleared so that an earlier OK does not count for this session.
    m_accepted = false;
    m_watch->start();
    // A negative or out-of-range index from a derived LoadBoxes sends the focus to OK instead.
    if (first >= 0 && first < m_points) {
        Box(first)->setFocus(Qt::OtherFocusReason);
    } else if (m_ok != nullptr) {
        m_ok->setFocus(Qt::OtherFocusReason);
    }
}

void CEditBits::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape hides the editor as not accepted but still notifies.
        Close(false, true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOk();
        return;
    default:
        // Keys the boxes leave alone stop here rather than reaching the grid below.
        event->accept();
    }
}

bool CEditBits::focusNextPrevChild(bool next) {
    // Tab and Backtab cycle through the boxes and OK without leaving the editor.
    std::vector<QWidget*> chain;
    for (QCheckBox* box : m_boxes) {
        chain.push_back(box);
    }
    if (m_ok != nullptr) {
        chain.push_back(m_ok);
    }
    const int count = static_cast<int>(chain.size());
    // Stays -1 when no member has the focus; Tab then lands on index 0.
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (chain[static_cast<size_t>(i)]->hasFocus()) {
            current = i;
        }
    }
    for (int step = 1; step <= count; ++step) {
        // The double modulo keeps negative sums in range: current 0 with Backtab and count 5 gives
        // (-1 % 5 + 5) % 5 = 4.
        const int i = ((current + (next ? step : -step)) % count + count) % count;
        QWidget* candidate = chain[static_cast<size_t>(i)];
        if (candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Returns true even when nothing is enabled, so the focus never leaves the editor.
    return true;
}

bool CEditBits::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int bit = -1;
        for (int i = 0; i < m_points; ++i) {
            if (watched == Box(i)) {
                bit = i;
            }
        }
        // Only unmodified arrows on a box are taken here; OK and modified keys go on as usual.
        if (bit >= 0 && key->modifiers() == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Left:
                MoveFocus(bit, -1);
                return true;
            case Qt::Key_Right:
                MoveFocus(bit, 1);
                return true;
            case Qt::Key_Up:
                MoveFocus(bit, -m_columns);
                return true;
            case Qt::Key_Down:
                MoveFocus(bit, m_columns);
                return true;
            default:
                break;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CEditBits::MoveFocus(int bit, int delta) {
    // Left and Right walk past disabled boxes up to either end; Up and Down try only the box one
    // row away.
    for (int target = bit + delta; target >= 0 && target < m_points; target += delta) {
        if (Box(target)->isEnabled()) {
            Box(target)->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Bit 3 with Down and 8 columns tries box 11 alone, and does nothing if that box is
        // disabled.
        if (delta != 1 && delta != -1) {
            return;
        }
    }
}

void CEditBits::OnOk() {
    // Boxes beyond the point count contribute nothing; disabled boxes keep their tick and count.
    std::uint32_t value = 0;
    for (int bit = 0; bit < m_points; ++bit) {
        if (Box(bit)->isChecked()) {
            // Box i sets bit i, so ticks on boxes 0 and 2 give 5.
            value |= 1u << bit;
        }
    }
    m_value = value;
    Close(true, true);
}

void CEditBits::Close(bool accepted, bool notify) {
    m_accepted = accepted;
    // Stopped before hiding so no later tick closes the editor a second time.
    m_watch->stop();
    hide();
    if (notify) {
        Notify();
    }
}

void CEditBits::OnWatch() {
    const QWidget* focus = QApplication::focusWidget();
    // With no focus widget at all, the editor stays open.
    if (focus == nullptr) {
        return;
    }
    // Only the frame itself or its direct children count as inside.
    if (focus == this || focus->parentWidget() == this) {
        return;
    }
    // Hidden as not accepted, and observers are not notified.
    Close(false, false);
}
