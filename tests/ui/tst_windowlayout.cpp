// Every window of both programs, at its default size and in each shipped language, shows its
// texts whole: no label, check box, button, group title, column heading, list cell or row label
// is narrower than its text in the window's font (the Japanese texts in the CJK font the package
// depends on). The main window shows every card model in turn; the monitor window shows the
// demo node of the simulator.
#include "WindowsOfBothPrograms.h"
#include "cardmodel/CCardInterface.h"
#include "foundation/CAppSettings.h"
#include "launcher/CTOOLDECKDlg.h"
#include "ui/CAboutDlg.h"
#include "ui/CCardButton.h"
#include "ui/CEditDO16.h"
#include "ui/CEditDO32.h"
#include "ui/CEditDO4.h"
#include "ui/CEditDO8.h"
#include "ui/CEditScanMap.h"
#include "ui/CMonitorItemDelegate.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CPreferencesDialog.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/SETDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace windowstest;

namespace {

// The texts of a window that do not fit, each as "where: text (needed > given)".
class CutTexts {
public:
    // The whole window is examined once, when the object is built; List returns what was found.
    explicit CutTexts(QWidget* window) { Walk(window); }
    QStringList List() const { return m_cuts; }

private:
    void Walk(QWidget* window) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Hidden widgets are skipped, and so are widgets that belong to another top-level
            // window, such as popups.
            if (!widget->isVisibleTo(window) || widget->window() != window) {
                continue;
            }
            // Card buttons are matched before the general button branch, and each line of a
            // multi-line text is measured on its own against TextRect's width.
            if (auto* card = qobject_cast<CCardButton*>(widget)) {
                for (const QString& line : card->text().split(QLatin1Char('\n'))) {
                    Check(card, line, card->fontMetrics().horizontalAdvance(line), card->TextRect().width());
                }
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                // The size a button asks for is its text in its font plus the style's frame.
                if (!button->text().isEmpty()) {
                    // Buttons without text are skipped.
                    Check(button, button->text(), button->sizeHint().width(), button->width());
                }
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                CheckLabel(label);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                // TextShowMnemonic keeps an "&" from being counted; a fixed 16 px is taken off the
                // box's width.
                const int needed = group->fontMetrics().size(Qt::TextShowMnemonic, group->title()).width();
                Check(group, group->title(), needed, group->width() - 16);
            } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                // Only the current text is measured, against the edit field that the style
                // reserves inside the combo box.
                const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxEditField, combo);
                Check(combo, combo->currentText(),
                      combo->fontMetrics().horizontalAdvance(combo->currentText()), field.width());
            } else if (auto* monitor = qobject_cast<CMonitorListCtrl*>(widget)) {
                // Matched before the general item view branch, so a monitor list's cells get the
                // row check below instead of CheckCells.
                CheckHeader(monitor->horizontalHeader());
                CheckMonitorRows(monitor);
            } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
                if (auto* table = qobject_cast<QTableView*>(view)) {
                    CheckHeader(table->horizontalHeader());
                } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
                    CheckHeader(tree->header());
                }
                CheckCells(view);
            }
        }
    }

    // Equal sizes pass. Example: needed 120, given 118 for a QLabel with "Start" gives: QLabel
    // "Start": 120 > 118.
    void Check(const QWidget* widget, const QString& text, int needed, int given) {
        if (needed > given) {
            m_cuts.append(QStringLiteral("%1 \"%2\": %3 > %4")
                              .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                              .arg(needed)
                              .arg(given));
        }
    }

    void CheckLabel(QLabel* label) {
        if (label->text().isEmpty()) {
            return;
        }
        // The margin is taken off every side; for example, contents 100 wide with margin 4 leave
        // 92.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const QFontMetrics metrics = label->fontMetrics();
        if (label->wordWrap()) {
            // A wrapped text needs the height of its lines at the label's width.
            Check(label, label->text(), label->heightForWidth(label->width()), label->height());
            return;
        }
        Check(label, label->text(), metrics.size(Qt::TextShowMnemonic, label->text()).width(), room.width());
    }

    // A hidden header is skipped; each visible, non-empty section needs its text width plus the
    // style margin on both sides, so text 60 with margin 4 needs 68.
    void CheckHeader(QHeaderView* header) {
        if (header->isHidden()) {
            return;
        }
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString text = header->model()->headerData(section, header->orientation()).toString();
            if (!text.isEmpty() && !header->isSectionHidden(section)) {
                Check(header, text, header->fontMetrics().horizontalAdvance(text) + 2 * margin,
                      header->sectionSize(section));
            }
        }
    }

    // The option is built from the view's font and metrics, so that the delegate's size hint
    // measures text the way the view draws it.
    void CheckCells(QAbstractItemView* view) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.features |= QStyleOptionViewItem::HasDisplay;
        QAbstractItemModel* model = view->model();
        auto* tree = qobject_cast<QTreeView*>(view);
        auto* table = qobject_cast<QTableView*>(view);
        const bool wraps = (tree != nullptr && tree->wordWrap()) || (table != nullptr && table->wordWrap());
        // std::function lets the lambda call itself to walk the children of tree rows.
        std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const bool spanned = tree != nullptr && tree->isFirstColumnSpanned(row, parent);
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    const QString text = index.data().toString();
                    // Empty cells, rows spanned across the first column, and hidden tree rows are
                    // not checked.
                    if (text.isEmpty() || spanned || (tree != nullptr && tree->isRowHidden(row, parent))) {
                        continue;
                    }
                    const QRect cell = view->visualRect(index);
                    if (wraps) {
                        // A wrapping view gives a long text the lines it needs at the cell's width.
                        option.rect = cell;
                        // The flag is never cleared, which does not matter because wraps is the
                        // same for every cell of one view.
                        option.features |= QStyleOptionViewItem::WrapText;
                        const int needed =
                            view->itemDelegateForIndex(index)->sizeHint(option, index).height();
                        Check(view, text, needed, cell.height());
                    } else {
                        const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
                        Check(view, text, needed, cell.width());
                    }
                }
                // Only trees recurse; a row's children sit under its column-0 index.
                if (tree != nullptr) {
                    rows(model->index(row, 0, parent));
                }
            }
        };
        rows(QModelIndex());
    }

    // The row labels, card names, values and lamps the monitor list draws.
    void CheckMonitorRows(CMonitorListCtrl* list) {
        // The caption must fit in the number column minus CaptionGap; the card name and version
        // must fit in column 1's value area, with the version measured after a leading space.
        const QFontMetrics metrics = list->fontMetrics();
        auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
        for (int row = 0; row < list->rowCount(); ++row) {
            const CMonitorListCtrl::RowView& view = list->View(row);
            Check(list, view.caption, width(view.caption),
                  list->columnWidth(CMonitorListCtrl::NumberColumn) - CMonitorListCtrl::CaptionGap);
            const int type =
                CMonitorListCtrl::ValueArea(list->visualRect(list->model()->index(row, 1))).width();
            Check(list, view.name, width(view.name), type);
            Check(list, view.version, width(QStringLiteral(" ") + view.version), type);
            for (int cell = 0; cell < CMonitorListCtrl::ValueColumnCount; ++cell) {
                const auto& unit = view.cells[static_cast<size_t>(cell)];
                // Empty cells have no unit and are skipped.
                if (!unit) {
                    continue;
                }
                const QRect area = list->ValueArea(row, CMonitorListCtrl::FirstValueColumn + cell);
                if (unit->kind == CMonitorUnit::ValueText) {
                    Check(list, unit->label, width(unit->label), area.width());
                    Check(list, unit->valueText, width(unit->valueText), area.width());
                } else if (unit->kind == CMonitorUnit::Lamps) {
                    // A lamp's text fits on one line, or wraps onto the row's two lines.
                    for (const MonitorLamp& lamp : unit->lamps) {
                        // Each lamp gets a third of the cell width; the 1000 px height leaves
                        // wrapping unlimited, so a width above the third means one word is too
                        // wide, and the height is checked against LampHeight.
                        const QRect shown =
                            metrics.boundingRect(QRect(0, 0, area.width() / 3, 1000),
                                                 Qt::AlignCenter | Qt::TextWordWrap, lamp.text);
                        Check(list, lamp.text, shown.width(), area.width() / 3);
                        Check(list, lamp.text, shown.height(),
                              CMonitorItemDelegate::LampHeight(metrics, area, *unit));
                    }
                } else if (unit->kind == CMonitorUnit::BitLamps) {
                    // Each caption, centred over its lamp, stays inside the cell.
                    const int lamp = list->LampWidth(area.width(), unit->bitCount);
                    for (int i = 0; i < unit->bitCount; ++i) {
                        const QString caption =
                            CMonitorItemDelegate::LampCaption(i, unit->bitCount, unit->firstBit);
                        const int reach = i * lamp + lamp / 2 + (width(caption) + 1) / 2;
                        Check(list, caption, std::max(reach, lamp * unit->bitCount), area.width());
                    }
                }
            }
        }
    }

    QStringList m_cuts;
};

// Shows a window at its default size and lists what it cuts.
QStringList CutsOf(QWidget& window) {
    // Waiting for exposure lets the layout settle to the default size; a window never exposed is
    // reported as one cut, so the test fails.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return {QStringLiteral("window not shown")};
    }
    return CutTexts(&window).List();
}

// The language preference as the program runs it (modally), looked at once it shows.
QStringList CutsOfLanguagePreference(bool launcher) {
    // The form is the launcher's or the configuration tool's, according to the argument.
    CPreferencesDialog preferences;
    CAppSettings settings(launcher ? CAppSettings::Form::Launcher : CAppSettings::Form::ConfigurationTool);
    settings.Load();
    QStringList cuts;
    // Fires inside the dialog's modal loop once the dialog shows; reject ends the loop so that
    // ChooseLanguage returns.
    QTimer::singleShot(0, &preferences, [&] {
        cuts = CutTexts(&preferences).List();
        preferences.reject();
    });
    preferences.ChooseLanguage(settings);
    return cuts;
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    // Every test runs once per row that AddLanguageRows adds.
    void mainWindowWithEveryCard_data() { AddLanguageRows(); }
    void mainWindowWithEveryCard();
    void monitorWindowWithTheDemoNode_data() { AddLanguageRows(); }
    void monitorWindowWithTheDemoNode();
    void smallWindows_data() { AddLanguageRows(); }
    void smallWindows();
    void launcherWithEveryTool_data() { AddLanguageRows(); }
    void launcherWithEveryTool();

private:
    Environment m_env;
};

void TestWindowLayout::mainWindowWithEveryCard() {
    QFETCH(QString, language);
    // The first argument is true only in the launcher test.
    QVERIFY(UseLanguage(false, language));
    SETDlg dialog;
    // The window is checked once empty, before any card is placed.
    QStringList cuts = CutsOf(dialog);
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
    // Each model in the first slot of its kind, shown in the grid in turn.
    for (const bool communication : {true, false}) {
        const auto table = communication ? SETDlg::CommunicationChoices() : SETDlg::IOChoices();
        // Communication models go into row 0 and I/O models into the row of SlotOrder::IndexOf(0);
        // models that PlaceCard refuses are skipped.
        dialog.SlotList()->SelectRow(communication ? 0 : SlotOrder::IndexOf(0));
        for (size_t k = 0; k < table.size(); ++k) {
            if (!dialog.PlaceCard(SETDlg::CardCommandBase + static_cast<int>(k))) {
                continue;
            }
            const QString model = dialog.Grid()->GetCard()->GetModelName();
            for (const QString& cut : CutTexts(&dialog).List()) {
                // Each cut is prefixed with the model name, so a failure shows which card caused
                // it.
                cuts.append(model + QStringLiteral(": ") + cut);
            }
        }
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

void TestWindowLayout::monitorWindowWithTheDemoNode() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(false, language));
    DemoMonitor monitor;
    QVERIFY(monitor.node.ok);
    // Waits for a full cycle so the monitor rows are filled before they are measured.
    QVERIFY(monitor.WaitForCycle());
    // The grid shows the adjustable parameters of the first analog input.
    monitor.dialog.List()->selectRow(SlotOrder::IndexOf(0));
    QTRY_VERIFY(monitor.dialog.Grid()->isVisible());
    const QStringList cuts = CutTexts(&monitor.dialog).List();
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
    // The list takes the spare height: below it stand only the grid and the loop test box.
    const int listBottom = monitor.dialog.List()->geometry().bottom();
    QVERIFY(monitor.dialog.Grid()->geometry().top() > listBottom);
    // Less than half the window height lies below the list, so the list takes most of the spare
    // height.
    QVERIFY(monitor.dialog.height() - listBottom < monitor.dialog.height() / 2);
}

void TestWindowLayout::smallWindows() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(false, language));
    QStringList cuts;
    auto note = [&cuts](const QString& window, const QStringList& found) {
        for (const QString& cut : found) {
            cuts.append(window + QStringLiteral(": ") + cut);
        }
    };
    {
        CProgressDialog progress;
        CResourceManager::GetResourceDatabase().ApplyDialogTexts(131, &progress);
        // The progress window is checked once with each caption text.
        for (const char* key : {"uploading", "downloading"}) {
            progress.CaptionLabel()->setText(CResourceManager::FormatMessageText(QLatin1String(key)));
            note(QStringLiteral("progress"), CutsOf(progress));
        }
    }
    note(QStringLiteral("language preference"), CutsOfLanguagePreference(false));
    {
        CAboutDlg about;
        note(QStringLiteral("about"), CutsOf(about));
    }
    // With no parent, each editor is a top-level window of its own, which both CutsOf and the
    // walk's window test need.
    CEditDO4 four(nullptr);
    CEditDO8 eight(nullptr);
    CEditDO16 sixteen(nullptr);
    CEditDO32 thirtyTwo(nullptr);
    CEditScanMap scanMap(nullptr);
    for (CEditBits* editor :
         std::initializer_list<CEditBits*>{&four, &eight, &sixteen, &thirtyTwo, &scanMap}) {
        note(QString::fromLatin1(editor->metaObject()->className()), CutsOf(*editor));
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

void TestWindowLayout::launcherWithEveryTool() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(true, language));
    CTOOLDECKDlg launcher;
    // Initialize must succeed before the launcher is measured.
    QVERIFY(launcher.Initialize());
    QStringList cuts = CutsOf(launcher);
    for (int tool = 0; tool < CTOOLDECKDlg::ToolCount; ++tool) {
        // Each tool's button command is run in turn, and its cuts are prefixed with the tool's
        // name.
        launcher.OnCommand(CTOOLDECKDlg::StandardToolTable()[static_cast<size_t>(tool)].buttonId);
        for (const QString& cut : CutTexts(&launcher).List()) {
            cuts.append(
                QString::fromLatin1(CTOOLDECKDlg::StandardToolTable()[static_cast<size_t>(tool)].name) +
                QStringLiteral(": ") + cut);
        }
    }
    {
        CAboutDlg about;
        for (const QString& cut : CutsOf(about)) {
            cuts.append(QStringLiteral("about: ") + cut);
        }
    }
    // The launcher's language preference uses the launcher form of the settings.
    for (const QString& cut : CutsOfLanguagePreference(true)) {
        cuts.append(QStringLiteral("language preference: ") + cut);
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
