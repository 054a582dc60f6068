#include "ui/CUiQuestionPrompter.h"

#include "ui/CMessageBox.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <future>
#include <memory>

CUiQuestionPrompter::CUiQuestionPrompter(QObject* ui) : m_ui(ui) {}

bool CUiQuestionPrompter::AskHere(const QString& text, bool defaultYes) {
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    return CMessageBox::AskYesNo(parent, CMessageBox::Icon::Question, text, defaultYes);
}

bool CUiQuestionPrompter::AskYesNo(const QString& text, bool defaultYes) {
    if (m_ui == nullptr || QThread::currentThread() == m_ui->thread()) {
        return AskHere(text, defaultYes);
    }
    // The answer travels back through a promise, so that the worker's wait is an ordinary
    // synchronisation with the user-interface thread.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    const bool queued = QMetaObject::invokeMethod(
        m_ui, [answer, text, defaultYes] { answer->set_value(AskHere(text, defaultYes)); },
        Qt::QueuedConnection);
    if (!queued) {
        return defaultYes;
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        // The user-interface thread went away before it could ask.
        return defaultYes;
    }
}
