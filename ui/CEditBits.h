#pragma once

#include "monitor/CObservable.h"

#include <QFrame>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QTimer;

// A small child window with one check box per point (bit i = box i) and an OK button, placed over
// the value cell of a bit-field parameter. Receiving the focus loads the boxes from the value and
// starts a 100 ms watch; OK or Enter accepts, Escape cancels, and both hide the editor and notify
// the editor host. When the watch finds the keyboard focus outside the editor, the editor hides
// without notifying: the user went elsewhere.
class CEditBits : public QFrame, public CObservable {
    Q_OBJECT
public:
    // Identifier of the check box of bit i.
    static constexpr int BoxControlId(int bit) { return bit == 0 ? 1013 : 1045 + (bit - 1); }
    static constexpr int WatchInterval = 100;

    int GetPointCount() const { return m_points; }
    int GetTemplateId() const { return m_templateId; }
    std::uint32_t GetValue() const { return m_value; }
    void SetValue(std::uint32_t value) { m_value = value; }
    bool IsAccepted() const { return m_accepted; }
    bool IsWatching() const;
    QCheckBox* Box(int bit) const { return m_boxes.at(static_cast<size_t>(bit)); }
    QPushButton* OkButton() const { return m_ok; }

protected:
    // Laid out in rows of eight with the point numbers 1, 2, ... above the boxes.
    CEditBits(QWidget* parent, int points, int templateId);
    // Laid out by the derived editor with AddBox, AddCaption and AddOkButton.
    CEditBits(QWidget* parent, int points, int templateId, bool customLayout);

    // Ticks (and enables) the boxes from the value when the editor receives the focus; returns the
    // box that gets the focus.
    virtual int LoadBoxes();
    // The name assistive technology gives a box (the boxes show only numbers beside them).
    virtual QString BoxName(int bit) const;

    void AddBox(int bit, int row, int column);
    void AddCaption(const QString& text, int row, int column, Qt::Alignment alignment);
    void AddOkButton(int row, int column, int rowSpan, int columnSpan);

    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(int points);
    void OnOk();
    void Close(bool accepted, bool notify);
    void OnWatch();
    // Moves the focus from the box of bit by delta boxes, skipping disabled boxes.
    void MoveFocus(int bit, int delta);

    int m_points;
    int m_templateId;
    std::uint32_t m_value = 0;
    bool m_accepted = false;
    std::vector<QCheckBox*> m_boxes;
    QPushButton* m_ok = nullptr;
    QGridLayout* m_layout;
    QTimer* m_watch;
    int m_columns = 8;
};
